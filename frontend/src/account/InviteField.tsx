import { useState, type ClipboardEvent, type ReactNode } from 'react';
import type { InviteSource } from '../bridge';
import { shortcutLabel } from '../lib/keyboard';
import { Button } from '../ui/Button';
import { TextInput } from '../ui/Input';
import styles from './account.module.css';
import { isNoInviteCode, readInviteCode } from './inviteCode';
import type { InviteInput } from './useInviteInput';

function StatusLine({ invite, pasteMessage }: { invite: InviteInput; pasteMessage: string | null }) {
  const line = (className: string | undefined, text: string) => (
    <p role="status" className={className}>
      {text}
    </p>
  );
  if (pasteMessage) return line(styles.note, pasteMessage);
  if (invite.valid) return line(styles.good, '✓ 邀请码有效');
  if (invite.valid === false) return line(styles.error, '这个邀请码不对，或者已经停用了。检查一下，或者清空');
  return isNoInviteCode(invite.text) && line(styles.error, '邀请码是 6 位数字，检查一下');
}

interface InviteFieldProps {
  invite: InviteInput;
  placeholder: string;
  busy: boolean;
  /** Further buttons on the input's line. */
  children?: ReactNode;
}

export function InviteField({ invite, placeholder, busy, children }: InviteFieldProps) {
  const [pasteMessage, setPasteMessage] = useState<string | null>(null);

  function enter(text: string, source: InviteSource) {
    setPasteMessage(null);
    invite.set(text, source);
  }

  function onPaste(event: ClipboardEvent) {
    const code = readInviteCode(event.clipboardData.getData('text'));
    if (!code || busy) return;
    event.preventDefault();
    enter(code, 'paste');
  }

  async function readClipboard() {
    try {
      const code = readInviteCode(await navigator.clipboard.readText());
      if (code) enter(code, 'paste');
      else setPasteMessage('剪贴板里没有邀请码。邀请码是 6 位数字');
    } catch {
      setPasteMessage(`读不到剪贴板：点一下输入框，按 ${shortcutLabel('V')} 粘贴`);
    }
  }

  return (
    <div className={styles.stack}>
      <div className={styles.line}>
        <TextInput
          inputMode="numeric"
          aria-label="邀请码"
          placeholder={placeholder}
          readOnly={busy}
          value={invite.text}
          onChange={(event) => enter(event.target.value, 'manual')}
          onPaste={onPaste}
        />
        <Button disabled={busy} onClick={readClipboard}>
          粘贴
        </Button>
        {children}
      </div>
      <StatusLine invite={invite} pasteMessage={pasteMessage} />
    </div>
  );
}
