import { Globe, Trash2 } from 'lucide-react';
import { useCallback } from 'react';
import { useAssistant, useAssistantStore } from '../assistant/context';
import type { Question } from '../assistant/state';
import { toolSuccess } from '../assistant/tools/tool';
import { toastError } from '../lib/toast';
import { Button } from '../ui/Button';
import { Card } from '../ui/Card';
import { publishTarget, type PublishOptions } from './operations';
import { PendingCheck, PublishPlan, PublishProgress, publishVerb, Working } from './PublishPlan';
import { readPublishCall, type PublishCall } from './publishTool';
import { CANCELLED, NOTHING_TO_DELETE } from './results';
import { SiteLink } from './SiteLink';
import styles from './sites.module.css';
import { usePublishCheck, useRemovalCheck } from './useSite';

function useAnswers(question: Question) {
  const store = useAssistantStore();
  const running = useAssistant((state) => state.publishing.includes(question.key));
  const answer = (text: string) => store.answer(question, toolSuccess(text));
  return {
    running,
    answer,
    confirm: (options: PublishOptions) => store.publishAsk(question, options).catch(toastError),
    cancelButton: (
      <Button disabled={running} onClick={() => answer(CANCELLED)}>
        取消
      </Button>
    ),
  };
}

function UploadCard({ question, call }: { question: Question; call: PublishCall }) {
  const store = useAssistantStore();
  const { threadId } = question;
  const { running, confirm, cancelButton } = useAnswers(question);
  const target = useCallback(
    () => publishTarget(store.get(), threadId, call.folder),
    [store, threadId, call.folder],
  );
  const check = usePublishCheck(threadId, target);
  const plan = check.value;
  const verb = publishVerb(plan?.site);
  const publicData = call.publicData ?? plan?.site?.public_sets ?? [];
  return (
    <Card
      tone="attention"
      icon={Globe}
      title={`助手想${verb}网页`}
      actions={
        <>
          {cancelButton}
          <Button
            variant="primary"
            disabled={!plan || running}
            onClick={() => confirm({ files: plan?.prepared.files, publicData })}
          >
            {running ? `正在${verb}…` : `${verb}网页`}
          </Button>
        </>
      }
    >
      {plan ? <PublishPlan {...plan} publicSets={publicData} /> : <PendingCheck check={check} />}
      {running && <PublishProgress verb={verb} />}
    </Card>
  );
}

function RemovalCard({ question }: { question: Question }) {
  const { running, answer, confirm, cancelButton } = useAnswers(question);
  const check = useRemovalCheck(question.threadId);
  const site = check.value?.site;
  return (
    <Card
      tone="attention"
      icon={Trash2}
      title="助手想删除这个会话的网站"
      actions={
        <>
          {cancelButton}
          {site === null ? (
            <Button variant="primary" onClick={() => answer(NOTHING_TO_DELETE)}>
              知道了
            </Button>
          ) : (
            <Button
              variant="danger"
              disabled={!site || running}
              onClick={() => confirm({ siteId: site?.id })}
            >
              删除网站
            </Button>
          )}
        </>
      }
    >
      {site === undefined && <PendingCheck check={check}>正在查这个会话发布过的网站…</PendingCheck>}
      {site === null && <p className={styles.side}>这个会话还没有发布过网站，不用删除。</p>}
      {site && (
        <div className={styles.plan}>
          <SiteLink url={site.url} />
          <p className={styles.side}>网页和收到的数据（报名、留言）都会删除，无法恢复。</p>
        </div>
      )}
      {running && <Working>正在删除网站…</Working>}
    </Card>
  );
}

/** The question of a `publish_web` call. */
export function PublishCard({ question }: { question: Question }) {
  const call = readPublishCall(question.params.arguments);
  return call.action === 'publish' ? (
    <UploadCard question={question} call={call} />
  ) : (
    <RemovalCard question={question} />
  );
}
