// The one table of native commands and events. Each area declares its own in a file beside this one,
// and every name is one of contract.ts; only the session windows' own events are declared beside them.
import { accountCommands } from './account';
import { appCommands, appEvents } from './app';
import { fileCommands } from './files';
import { assistantCommands, assistantEvents } from './assistant';
import { networkCommands } from './network';
import { remoteCommands, remoteEvents } from './remote';
import { sessionCommands, sessionEvents } from './sessions';
import { siteCommands, siteEvents } from './sites';
import { skillCommands, skillEvents } from './skills';
import { voiceCommands, voiceEvents } from './voice';

export * from './account';
export * from './app';
export * from './assistant';
export * from './skills';
export * from './files';
export * from './network';
export * from './remote';
export * from './sites';
export * from './voice';
export { event, shell, type BridgeEvent, type Unlisten } from './shell';

export const native = {
  ...accountCommands,
  ...appCommands,
  ...fileCommands,
  ...networkCommands,
  ...remoteCommands,
  ...sessionCommands,
  ...siteCommands,
  ...skillCommands,
  ...voiceCommands,
  ...assistantCommands,
};

export const events = {
  ...appEvents,
  ...assistantEvents,
  ...remoteEvents,
  ...sessionEvents,
  ...siteEvents,
  ...skillEvents,
  ...voiceEvents,
};
