import { useEffect, type ReactNode } from 'react';
import { AssistantContext } from '../assistant/context';
import { createAssistantStore, openWorkspace } from './assistantStore';

/** One for the life of the main window: a sign-out stops it, and the next sign-in starts it again. */
const store = createAssistantStore();

/** Runs the assistant for as long as the workspace is shown. */
export function AssistantProvider({ children }: { children: ReactNode }) {
  useEffect(() => openWorkspace(store), []);
  return <AssistantContext.Provider value={store}>{children}</AssistantContext.Provider>;
}
