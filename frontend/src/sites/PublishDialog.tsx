import { useCallback, useLayoutEffect, useState } from 'react';
import { native } from '../bridge';
import { errorText } from '../lib/errors';
import { useAction } from '../lib/useAction';
import { Button } from '../ui/Button';
import { Dialog } from '../ui/Dialog';
import { Checkbox } from '../ui/Input';
import { Notice } from '../ui/Notice';
import { PendingCheck, PublishPlan, PublishProgress, publishVerb } from './PublishPlan';
import { CopyLinkButton, openSite, SiteLink, SiteQrCode } from './SiteLink';
import styles from './sites.module.css';
import { usePublishCheck, type PublishCheck } from './useSite';

const QR_SIZE = 144;

/** While the upload runs the dialog's buttons are disabled, and the focus must not slip out behind it. */
function useInertPage() {
  useLayoutEffect(() => {
    const page = document.getElementById('root');
    page?.toggleAttribute('inert', true);
    return () => page?.removeAttribute('inert');
  }, []);
}

interface SetChoiceProps {
  sets: string[];
  chosen: string[];
  disabled: boolean;
  onChange: (chosen: string[]) => void;
}

function SetChoice({ sets, chosen, disabled, onChange }: SetChoiceProps) {
  if (sets.length === 0) return null;
  const toggle = (set: string) =>
    onChange(chosen.includes(set) ? chosen.filter((it) => it !== set) : [...chosen, set]);
  return (
    <fieldset className={styles.choice} disabled={disabled}>
      <legend>哪些数据可以让访客看？</legend>
      {sets.map((set) => (
        <Checkbox key={set} checked={chosen.includes(set)} onChange={() => toggle(set)}>
          {set}
        </Checkbox>
      ))}
      <p className={styles.side}>勾上的访客也能看到（比如留言墙、点赞数）；报名、问卷建议只留给自己看。</p>
    </fieldset>
  );
}

function PublishedDialog({ url, plan, onClose }: { url: string; plan: PublishCheck; onClose: () => void }) {
  const { sets } = plan.prepared;
  return (
    <Dialog
      title={`网页已${publishVerb(plan.site)}`}
      onClose={onClose}
      className={styles.published}
      actions={
        <>
          <Button onClick={onClose}>完成</Button>
          <Button variant="primary" onClick={() => openSite(url)}>
            打开网页
          </Button>
        </>
      }
    >
      <SiteQrCode url={url} size={QR_SIZE} />
      <div className={styles.line}>
        <SiteLink url={url} />
        <CopyLinkButton url={url} />
      </div>
      {sets.length > 0 && (
        <p className={styles.side}>网页收到的{sets.join('、')}，在对话里说「看看收到的数据」就能查看。</p>
      )}
    </Dialog>
  );
}

interface PublishDialogProps {
  threadId: string;
  /** The path of the page. */
  target: string;
  onPublished: () => void;
  onClose: () => void;
}

export function PublishDialog({ threadId, target, onPublished, onClose }: PublishDialogProps) {
  const check = usePublishCheck(
    threadId,
    useCallback(() => target, [target]),
  );
  const [chosenSets, setChosenSets] = useState<string[] | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [url, setUrl] = useState<string | null>(null);
  const plan = check.value;
  const verb = publishVerb(plan?.site);
  const publicSets = chosenSets ?? plan?.site?.public_sets ?? [];
  useInertPage();

  const [publish, publishing] = useAction(
    async ({ prepared: { files } }: PublishCheck) => {
      setFailure(null);
      const published = await native.sitePublish({
        thread: threadId,
        target,
        public: publicSets,
        title: null,
        files,
      });
      setUrl(published.url);
      onPublished();
    },
    (error) => {
      setFailure(errorText(error));
      check.reload(); // The folder may have changed, and a retry with the old list would fail again.
    },
  );

  if (plan && url !== null) return <PublishedDialog url={url} plan={plan} onClose={onClose} />;
  return (
    <Dialog
      title={`${verb}网页`}
      onClose={() => publishing || onClose()}
      actions={
        <>
          <Button disabled={publishing} onClick={onClose}>
            取消
          </Button>
          <Button variant="primary" disabled={!plan || publishing} onClick={() => plan && publish(plan)}>
            {publishing ? `正在${verb}…` : failure === null ? `${verb}网页` : '重试发布'}
          </Button>
        </>
      }
    >
      {plan ? <PublishPlan {...plan} publicSets={publicSets} /> : <PendingCheck check={check} />}
      <SetChoice
        sets={plan?.prepared.sets ?? []}
        chosen={publicSets}
        disabled={publishing}
        onChange={setChosenSets}
      />
      {publishing && <PublishProgress verb={verb} />}
      {failure !== null && (
        <Notice tone="danger">
          <strong>网页没发布成功</strong>
          <p>{failure}</p>
        </Notice>
      )}
    </Dialog>
  );
}
