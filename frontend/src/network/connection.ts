// What several network screens say about the connection.
import type { ConnectionPhase } from '../bridge';

/** The member of the node group that stands for "whichever is fastest". */
export const AUTO_NODE = 'AUTO';

export const isOn = (phase: ConnectionPhase) => phase === 'connected' || phase === 'connecting';
export const isBusy = (phase: ConnectionPhase) => phase === 'connecting' || phase === 'disconnecting';
