// Dictation, and the speech component that it needs.
import type { DownloadProgress } from './account';
import type { EngineStatus } from './assistant';
import { event, invoke } from './shell';

export interface VoiceStatus {
  installed: boolean;
  platform: string;
  download_bytes: number;
  /** Why the component cannot be downloaded now, in words; the system's own text is `cause`. */
  error: string | null;
  cause: string;
  listening: boolean;
  /** With the names of its files still to download, this tells a download's progress as one. */
  available: EngineStatus['available'];
  missing: string[];
}

export interface VoiceText {
  serial: number;
  /** The whole text of the dictation so far. */
  text: string;
}

export interface VoiceEnd extends VoiceText {
  reason: 'stopped' | 'done' | 'idle' | 'error';
  error: string | null;
}

/** What `voiceStart` fails with while the component is missing. */
export const VOICE_NOT_INSTALLED = 'not_installed';

export const voiceCommands = {
  voiceStatus: (): Promise<VoiceStatus> => invoke('voice_status'),
  voiceInstall: () => invoke('voice_install'),
  voiceRemove: () => invoke('voice_remove'),
  /** Answers the serial that the dictation's events carry. */
  voiceStart: (): Promise<number> => invoke('voice_start'),
  /** Answers the final text; null when no dictation was running. */
  voiceStop: (): Promise<string | null> => invoke('voice_stop'),
  voiceCancel: () => invoke('voice_cancel'),
};

export const voiceEvents = {
  voiceText: event<VoiceText>('voice://text'),
  voiceLevel: event<[serial: number, level: number]>('voice://level'),
  voiceEnded: event<VoiceEnd>('voice://ended'),
  voiceMicError: event<[serial: number, message: string]>('voice://mic-error'),
  voiceProgress: event<DownloadProgress>('voice://progress'),
};
