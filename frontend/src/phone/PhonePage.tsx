import { useState } from 'react';
import type { PairedPhone, RemoteStatus } from '../bridge';
import { toastError } from '../lib/toast';
import { useAction } from '../lib/useAction';
import { Button } from '../ui/Button';
import { TechnicalDetail } from '../ui/TechnicalDetail';
import { Form } from '../ui/Form';
import { TextInput } from '../ui/Input';
import { SettingsGroup, SettingsRow } from '../ui/SettingsRows';
import { Switch } from '../ui/Switch';
import { PairingDialog } from './PairingDialog';
import styles from './phone.module.css';
import { PhoneDot } from './PhoneDot';
import {
  isOnline,
  renameDesktop,
  revokePhone,
  setKeepAwake,
  setRemoteEnabled,
  useRemoteStatus,
} from './status';
import { phoneLine, switchLine } from './texts';

const MAX_NAME_LENGTH = 40;

const NOTES = {
  怎么用:
    '在 iPhone 上装好 Zelvik，打开后点「扫码连接电脑」，扫这里显示的二维码，再在电脑上点「允许」。之后手机打开 Zelvik 就能接着电脑上的会话做事。',
  安全: '手机和电脑之间端到端加密，中间的中继服务器只转发它看不懂的密文，也冒充不了任何一方。只有你在这台电脑上点过「允许」的手机才连得上，随时可以在上面移除。',
  手机能做什么:
    '跟坐在电脑前一样：看会话和进度、发消息、停下、批准或拒绝助手要做的事、开新会话、运行定时任务。手机也能把会话切到「完全访问」，请只给自己的手机配对。',
  电脑要开着:
    'Zelvik 要在运行（关窗口没关系，它在后台），电脑不能睡着，并且能上网。合上盖子的笔记本会睡着，手机就连不上了。',
};

function NameRow({ name }: { name: string }) {
  const [draft, setDraft] = useState<string | null>(null);
  const [save, saving] = useAction(async (text: string) => {
    await renameDesktop(text);
    setDraft(null);
  });
  return (
    <SettingsRow title="这台电脑的名字" description={`手机上显示为「${name}」`}>
      {draft === null ? (
        <Button onClick={() => setDraft(name)}>改名</Button>
      ) : (
        <Form className={styles.rename} onSubmit={() => save(draft)}>
          <TextInput
            autoFocus
            aria-label="这台电脑的名字"
            maxLength={MAX_NAME_LENGTH}
            value={draft}
            onChange={(event) => setDraft(event.target.value)}
          />
          <Button type="submit" variant="primary" disabled={saving}>
            保存
          </Button>
          <Button onClick={() => setDraft(null)}>取消</Button>
        </Form>
      )}
    </SettingsRow>
  );
}

function RemoteGroup({ status }: { status: RemoteStatus }) {
  return (
    <SettingsGroup title="手机远程">
      <SettingsRow
        title="允许手机远程操作"
        description={
          <>
            {switchLine(status)}
            {status.error && <TechnicalDetail cause={status.cause} />}
          </>
        }
      >
        <Switch
          label="允许手机远程操作"
          checked={status.enabled}
          onChange={(on) => setRemoteEnabled(on).catch(toastError)}
        />
      </SettingsRow>
      <NameRow name={status.name} />
      <SettingsRow
        title="接着电源时不让电脑睡"
        description="手机远程开着时，接着电源的电脑不会自己睡着（不然手机连不上）；用电池时照常睡"
      >
        <Switch
          label="接着电源时不让电脑睡"
          checked={status.keep_awake}
          disabled={!status.enabled}
          onChange={(on) => setKeepAwake(on).catch(toastError)}
        />
      </SettingsRow>
    </SettingsGroup>
  );
}

function PhoneRow({ phone }: { phone: PairedPhone }) {
  const [confirming, setConfirming] = useState(false);
  const [revoke, revoking] = useAction(() => revokePhone(phone.id));
  return (
    <SettingsRow leading={<PhoneDot phone={phone} />} title={phone.name} description={phoneLine(phone)}>
      {confirming && (
        <Button variant="danger" disabled={revoking} onClick={revoke}>
          确认移除
        </Button>
      )}
      <Button onClick={() => setConfirming(!confirming)}>{confirming ? '取消' : '移除'}</Button>
    </SettingsRow>
  );
}

function pairLine(status: RemoteStatus): string {
  if (!status.enabled) return '先打开上面的「允许手机远程操作」';
  return isOnline(status) ? '在电脑上显示一个二维码，用手机上的 Zelvik 扫一下' : '连上中继以后才能配对';
}

export function PhonePage() {
  const status = useRemoteStatus();
  const [pairing, setPairing] = useState(false);
  if (!status) {
    return (
      <SettingsGroup title="手机远程">
        <SettingsRow title="读取中…" />
      </SettingsGroup>
    );
  }
  return (
    <>
      <RemoteGroup status={status} />
      <SettingsGroup title={`已配对的手机（${status.phones.length}）`}>
        {status.phones.map((phone) => (
          <PhoneRow key={phone.id} phone={phone} />
        ))}
        <SettingsRow title="配对新手机" description={pairLine(status)}>
          <Button disabled={!isOnline(status)} onClick={() => setPairing(true)}>
            配对
          </Button>
        </SettingsRow>
      </SettingsGroup>
      <SettingsGroup title="说明">
        {Object.entries(NOTES).map(([title, text]) => (
          <SettingsRow key={title} title={title} description={text} />
        ))}
      </SettingsGroup>
      {pairing && <PairingDialog onClose={() => setPairing(false)} />}
    </>
  );
}
