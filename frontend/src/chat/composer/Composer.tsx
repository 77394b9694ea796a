import { ArrowUp, Plus, Square } from 'lucide-react';
import { useEffect, useRef, type KeyboardEvent } from 'react';
import { useAssistant, useAssistantStore, useThread } from '../../assistant/context';
import type { AssistantState } from '../../assistant/state';
import { events } from '../../bridge';
import { useEvent } from '../../bridge/useEvent';
import { ExpertHint } from '../../experts/screens/ExpertHint';
import { isComposing } from '../../lib/keyboard';
import { useStore } from '../../lib/store';
import { IconButton } from '../../ui/Button';
import { useDictation, useListening } from '../../voice/useDictation';
import { VoiceButton } from '../../voice/VoiceButton';
import { VoiceNotice } from '../../voice/VoiceNotice';
import { engineOffer, engineStore, type EngineOffer } from '../../setup/engine';
import { EngineGate } from '../../setup/EngineGate';
import { Attachments } from './Attachments';
import styles from './Composer.module.css';
import { DesktopStoppedNotice } from './DesktopStoppedNotice';
import { FolderMenu } from './FolderMenu';
import { ModelPicker } from './ModelPicker';
import { ModeMenu } from './ModeMenu';
import { attachPasted } from './paste';
import { useFittedHeight } from './useFittedHeight';

/** Why nothing can be typed; null when the assistant is ready. */
export function notReadyText({ phase, error, status }: AssistantState, offer: EngineOffer): string | null {
  switch (phase) {
    case 'ready':
      return null;
    case 'starting':
      return '助手启动中…';
    case 'stopped':
      return error ? `助手未运行：${error}` : '助手未运行';
    case 'setup':
      if (status?.binary_version)
        return '助手还没配好：导入激活码后会自动配置；也可以到「设置 → 助手」填自己的 API Key';
      if (offer === 'downloading') return '正在下载助手引擎，下载完就能用';
      if (offer === 'none') return '助手引擎还没下载';
      // The gate's button, which reads 重试 once a download has failed.
      return `助手引擎还没下载，点上方的「${offer === 'failed' ? '重试' : '下载'}」`;
    case 'loading':
      return '助手未就绪';
  }
}

interface PartProps {
  threadId: string | null;
  onSend: () => void;
}

/** Apart from the composer, so that a keystroke redraws nothing else. */
function MessageBox({ threadId, onSend }: PartProps) {
  const store = useAssistantStore();
  const draft = useAssistant((state) => state.draft);
  const offer = useStore(engineStore, engineOffer);
  const notReady = useAssistant((state) => notReadyText(state, offer));
  const busy = useThread(threadId, (thread) => thread.busy);
  const attached = useAssistant((state) => state.attachments.length);
  const expert = useAssistant(({ skillHint }) => skillHint?.decision === 'use' && skillHint.skill.slug);
  const dictation = useDictation();
  const listening = useListening();
  const box = useRef<HTMLTextAreaElement>(null);

  const ready = notReady === null;
  useEffect(() => {
    const userIsElsewhere = document.activeElement?.closest('input, textarea, [role=dialog]');
    if (ready && !userIsElsewhere) box.current?.focus();
  }, [ready, threadId, attached, expert, listening]);

  const edit = (text: string) => {
    store.setDraft(text);
    dictation.edited();
  };
  const sendOnEnter = (event: KeyboardEvent) => {
    if (event.key !== 'Enter' || event.shiftKey || isComposing(event)) return;
    event.preventDefault();
    onSend();
  };
  const invitation = busy
    ? '正在工作中——可以直接补充要求，它会接着往下调整'
    : '想让助手做什么？文件、图片可以直接拖进来';
  const placeholder = notReady ?? (listening ? '正在听…（说完会自己停，也可以再点一下麦克风）' : invitation);
  useFittedHeight(box, draft || placeholder);
  return (
    <div className={styles.text}>
      <textarea
        ref={box}
        aria-label="消息"
        spellCheck={false}
        disabled={!ready}
        placeholder={placeholder}
        value={draft}
        onChange={(event) => edit(event.target.value)}
        onKeyDown={sendOnEnter}
        onPaste={(event) => attachPasted(event, store)}
      />
    </div>
  );
}

function SendButtons({ threadId, onSend }: PartProps) {
  const store = useAssistantStore();
  const busy = useThread(threadId, (thread) => thread.busy);
  const canSend = useAssistant(
    ({ phase, draft, attachments }) => phase === 'ready' && (draft.trim() !== '' || attachments.length > 0),
  );
  return (
    <>
      {busy && (
        <IconButton icon={Square} label="停止" className={styles.stop} onClick={() => store.interrupt()} />
      )}
      {(!busy || canSend) && (
        <IconButton
          icon={ArrowUp}
          label="发送"
          title={busy ? '补充一句（插入当前这一轮）' : '发送（Enter）；Shift+Enter 换行'}
          className={styles.send}
          disabled={!canSend}
          onClick={onSend}
        />
      )}
    </>
  );
}

export function Composer({ threadId }: { threadId: string | null }) {
  const store = useAssistantStore();
  const fullAccess = useAssistant((state) => state.mode === 'full');
  useEvent(events.fileDrop, (paths) => store.addAttachments(paths));
  const dictation = useDictation();
  const send = () => void dictation.settle().then(() => store.send(store.get().draft));
  return (
    <div className={styles.composer}>
      <div className={styles.notices}>
        <EngineGate />
        <VoiceNotice />
        {threadId && <DesktopStoppedNotice key={threadId} threadId={threadId} />}
        <ExpertHint />
      </div>
      <div className={styles.box}>
        <Attachments />
        <MessageBox threadId={threadId} onSend={send} />
        <div className={styles.bar}>
          <IconButton
            icon={Plus}
            label="添加文件或图片（也可以直接拖进来、粘贴截图）"
            onClick={() => store.pickImages()}
          />
          <FolderMenu threadId={threadId} />
          <ModeMenu />
          <span className={styles.gap} />
          <ModelPicker />
          <VoiceButton />
          <SendButtons threadId={threadId} onSend={send} />
        </div>
      </div>
      {fullAccess && <p className={styles.warning}>完全访问：不设沙箱、不询问，命令会直接执行。</p>}
    </div>
  );
}
