// What the assistant's settings pages show until the assistant's status has been read.
import { useAssistant, useAssistantStore } from '../assistant/context';
import { useAction } from '../lib/useAction';
import { FailedState, LoadingState } from '../ui/ListState';

/** Shown in place of a page while its status is missing: loading, or the failure with a retry. */
export function StatusMissing() {
  const store = useAssistantStore();
  const phase = useAssistant((state) => state.phase);
  const error = useAssistant((state) => state.error);
  const [retry, retrying] = useAction(() => store.init());
  if (phase === 'loading' || retrying) return <LoadingState />;
  return <FailedState onRetry={retry}>读不到助手的状态{error ? `：${error}` : ''}</FailedState>;
}
