// Session windows and their desktop shortcuts. The events that they and the main window exchange are
// in sessions/protocol.ts.
import { event, invoke } from './shell';

export const sessionCommands = {
  sessionOpen: (threadId: string) => invoke('session_open', { threadId }),
  /** Answers the shortcut's path. */
  sessionPin: (threadId: string, name: string, png: string): Promise<string> =>
    invoke('session_pin', { threadId, name, png }),
  sessionIdentity: (title: string, png: string | null) => invoke('session_identity', { title, png }),
};

export const sessionEvents = {
  /** From the native side, with the closed window's label. */
  sessionClosed: event<string>('session://closed'),
};
