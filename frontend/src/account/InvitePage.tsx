import { useState } from 'react';
import { native, type InviteInfo } from '../bridge';
import { copyText } from '../lib/clipboard';
import { errorText } from '../lib/errors';
import { calendarDate } from '../lib/time';
import { showToast } from '../lib/toast';
import { useAction } from '../lib/useAction';
import { useLoad } from '../lib/useLoad';
import { Button } from '../ui/Button';
import { Form } from '../ui/Form';
import { SettingsBlock, SettingsGroup, SettingsRow } from '../ui/SettingsRows';
import styles from './account.module.css';
import { ErrorLine } from './EmailCodeInputs';
import { boundInviterText } from './inviteCode';
import { InviteField } from './InviteField';
import { useInviteInput } from './useInviteInput';

async function copy(text: string, done: string) {
  showToast((await copyText(text)) ? done : '复制失败，请手动选中复制');
}

function OwnCode({ code, link, invited }: InviteInfo) {
  const invitation = `我在用 Zelvik：Tarvo线路，还有能替你干活的 AI 助手。注册时填我的邀请码 ${code}，或者点这个链接下载：${link}`;
  return (
    <SettingsGroup title="我的邀请码">
      <SettingsBlock>
        <div className={styles.line}>
          <span className={styles.inviteCode}>{code}</span>
          <Button variant="primary" onClick={() => copy(invitation, '邀请的话和链接已复制，发给朋友就行')}>
            复制邀请链接
          </Button>
          <Button onClick={() => copy(code, '邀请码已复制')}>复制邀请码</Button>
        </div>
        <p className={styles.note}>{link}</p>
      </SettingsBlock>
      <SettingsRow title="已邀请" description="用你的邀请码注册的人">
        {invited} 人
      </SettingsRow>
    </SettingsGroup>
  );
}

function LateBinding({ info, onBound }: { info: InviteInfo; onBound: (info: InviteInfo) => void }) {
  const invite = useInviteInput();
  const [error, setError] = useState<string | null>(null);
  const [bind, binding] = useAction(
    async () => {
      if (!invite.entry) return;
      setError(null);
      const answer = await native.inviteBind(invite.entry.code, invite.entry.source);
      onBound(answer);
      showToast(boundInviterText(answer.reward));
    },
    (failure) => setError(errorText(failure)),
  );
  const until = info.bind_deadline ? `${calendarDate(Date.parse(info.bind_deadline))}前` : '注册 7 天内';
  return (
    <SettingsBlock>
      <Form className={styles.stack} onSubmit={bind}>
        <p>补填邀请码</p>
        <p className={styles.note}>注册时忘了填？{until}还可以补填一次，绑定后不能更改。</p>
        <InviteField invite={invite} placeholder="6 位邀请码" busy={binding}>
          <Button
            type="submit"
            variant="primary"
            disabled={binding || !invite.entry || invite.valid === false}
          >
            {binding ? '绑定中…' : '绑定'}
          </Button>
        </InviteField>
        <ErrorLine error={error} />
      </Form>
    </SettingsBlock>
  );
}

export function InvitePage() {
  const { value: info, error, reload, replace } = useLoad(native.inviteInfo);
  if (!info) {
    return (
      <SettingsGroup>
        {error === null ? (
          <SettingsRow title="正在读取…" />
        ) : (
          <SettingsRow title="邀请信息没读出来" description={error}>
            <Button onClick={reload}>重试</Button>
          </SettingsRow>
        )}
      </SettingsGroup>
    );
  }
  return (
    <>
      <OwnCode {...info} />
      <SettingsGroup title="怎么邀请">
        <SettingsRow
          title="把邀请链接发给朋友。朋友打开链接下载 Zelvik 时，邀请码会自动复制好；装好后在登录页点「粘贴」就填上了。"
          description="也可以直接告诉朋友这 6 位数字，注册时填在「邀请码（选填）」里。"
        />
      </SettingsGroup>
      {(info.bound || info.can_bind) && (
        <SettingsGroup title="我的邀请人">
          {info.bound ? (
            <SettingsRow
              title="已绑定邀请人"
              description={`${calendarDate(Date.parse(info.bound.at))}绑定，绑定后不能更改`}
            />
          ) : (
            <LateBinding info={info} onBound={replace} />
          )}
        </SettingsGroup>
      )}
    </>
  );
}
