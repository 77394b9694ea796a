// Session windows, their desktop shortcuts, and the events that they and the main window exchange.
import type { SessionCall, SessionReply, SessionState, SessionAddress } from '../sessions/protocol';
import { event, invoke } from './shell';

export const sessionCommands = {
  sessionOpen: (threadId: string) => invoke('session_open', { threadId }),
  /** Answers the shortcut's path. */
  sessionPin: (threadId: string, name: string, png: string): Promise<string> =>
    invoke('session_pin', { threadId, name, png }),
  sessionIdentity: (title: string, png: string | null) => invoke('session_identity', { title, png }),
};

export const sessionEvents = {
  sessionHello: event<SessionAddress>('session://hello'),
  sessionState: event<SessionState>('session://state'),
  sessionCall: event<SessionCall>('session://call'),
  sessionReply: event<SessionReply>('session://reply'),
  sessionWatch: event<SessionAddress & { watching: boolean }>('session://watch'),
  sessionHostReady: event('session://host-ready'),
  /** From the native side, with the closed window's label. */
  sessionClosed: event<string>('session://closed'),
};
