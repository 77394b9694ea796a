// Remote control from paired phones: its status, pairing, and the messages of open sessions.
import { event, invoke } from './shell';

/** Times are in Unix seconds. */
export interface PairedPhone {
  id: string;
  name: string;
  paired_at: number;
  last_seen: number;
  /** The relay says that the phone is connected to it. */
  online: boolean;
  /** An encrypted session with the phone is open. */
  connected: boolean;
}

export interface PairOffer {
  qr: string;
  expires: number;
}

export interface PairRequest {
  id: string;
  name: string;
  code: string;
  expires: number;
}

export interface RemoteStatus {
  enabled: boolean;
  state: 'off' | 'connecting' | 'online' | 'error';
  /** In words; the system's own text is `cause`. */
  error: string | null;
  /** The library's or the system's own text behind `error`; may be empty. */
  cause: string;
  name: string;
  keep_awake: boolean;
  phones: PairedPhone[];
  pairing: PairOffer | null;
  asking: PairRequest[];
}

export interface FileChunk {
  name: string;
  size: number;
  modified: number;
  offset: number;
  /** In base64. */
  data: string;
}

export const remoteCommands = {
  remoteStatus: (): Promise<RemoteStatus> => invoke('remote_status'),
  remoteSetEnabled: (on: boolean): Promise<RemoteStatus> => invoke('remote_set_enabled', { on }),
  remoteSetKeepAwake: (on: boolean): Promise<RemoteStatus> => invoke('remote_set_keep_awake', { on }),
  remoteSetName: (name: string): Promise<RemoteStatus> => invoke('remote_set_name', { name }),
  remotePairBegin: (): Promise<PairOffer> => invoke('remote_pair_begin'),
  remotePairCancel: () => invoke('remote_pair_cancel'),
  remotePairDecide: (phone: string, allow: boolean): Promise<RemoteStatus> =>
    invoke('remote_pair_decide', { phone, allow }),
  remoteRevoke: (phone: string): Promise<RemoteStatus> => invoke('remote_revoke', { phone }),
  remoteSend: (phone: string, msg: object) => invoke('remote_send', { phone, msg }),
  /** Reads any file of the user's: the caller decides what a phone may have. */
  remoteReadFile: (path: string, offset: number, len: number): Promise<FileChunk> =>
    invoke('remote_read_file', { path, offset, len }),
};

export const remoteEvents = {
  remoteStatus: event<RemoteStatus>('remote://status'),
  remoteSession: event<{ phone: string; up: boolean }>('remote://session'),
  remoteMessage: event<{ phone: string; msg: unknown }>('remote://message'),
  /** Comes while a session is open, also when the hidden window's own timers are slowed down. */
  remoteTick: event<null>('remote://tick'),
};
