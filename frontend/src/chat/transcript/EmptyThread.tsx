import { useAssistant, useAssistantStore, useThread } from '../../assistant/context';
import { ExpertGrid } from '../../experts/screens/ExpertGrid';
import { expertName } from '../../experts/state';
import { AppIcon } from '../../ui/AppIcon';
import { FailedState, LoadingState } from '../../ui/ListState';
import styles from './Transcript.module.css';

function Welcome({ newChat }: { newChat: boolean }) {
  const expert = useAssistant(({ skillHint }) => (skillHint?.decision === 'use' ? skillHint.skill : null));
  const invitation = expert ? `交给「${expertName(expert)}」——要做什么？` : '我们要做什么？';
  return (
    <div className={styles.welcome}>
      <AppIcon size={48} />
      <h2>{newChat ? invitation : '这个会话还没有内容'}</h2>
      <p className={styles.hint}>
        它能在项目目录里读写文件、运行命令、用浏览器打开网页、操作本机应用、生成图片。
        <br />
        需要权限的动作会先问你。
      </p>
      {newChat && <ExpertGrid />}
    </div>
  );
}

function NotLoaded({ threadId }: { threadId: string }) {
  const store = useAssistantStore();
  const error = useThread(threadId, (thread) => thread.loadError);
  return error ? (
    <FailedState onRetry={() => store.openThread(threadId)}>{error}</FailedState>
  ) : (
    <LoadingState />
  );
}

export function EmptyThread({ threadId }: { threadId: string | null }) {
  const loaded = useThread(threadId, (thread) => thread.loaded);
  return (
    <div className={styles.empty}>
      {threadId === null || loaded ? (
        <Welcome newChat={threadId === null} />
      ) : (
        <NotLoaded threadId={threadId} />
      )}
    </div>
  );
}
