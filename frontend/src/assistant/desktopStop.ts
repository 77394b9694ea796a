// Once the user has stopped desktop control in a thread, only a new agent process gives it back.
import { asRecord, parseJson } from '../lib/json';
import { showToast } from '../lib/toast';
import type { Core } from './core';
import type { McpToolCall } from './items';
import type { DesktopOperations } from './store';

const STOP_ERROR = /\b(stopped_by_user|emergency_stop_active)\b/;

function reportsStop(report: unknown): boolean {
  const { error, state, emergencyStop } = asRecord(report);
  return STOP_ERROR.test(String(error)) || state === 'stopped' || asRecord(emergencyStop).latched === true;
}

function wasStopped({ server, result, error }: McpToolCall): boolean {
  if (server !== 'computer') return false;
  const texts = (result?.content ?? []).map((part) => part.text ?? '');
  return (
    [result?.structuredContent, ...texts.map(parseJson)].some(reportsStop) ||
    [...texts, error?.message ?? ''].some((text) => STOP_ERROR.test(text))
  );
}

/** What createDesktopStop uses of the store. */
type DesktopStopCore = Pick<Core, 'agent' | 'connect' | 'get' | 'patchThread' | 'thread'>;

export function createDesktopStop(core: DesktopStopCore): DesktopOperations {
  core.agent.on('item/completed', ({ threadId, item }) => {
    if (item.type === 'mcpToolCall' && wasStopped(item)) core.patchThread(threadId, { desktopStopped: true });
  });

  return {
    async restoreDesktop() {
      await core.connect();
      if (core.get().phase === 'ready') showToast('桌面操控恢复了，可以接着让助手操作');
    },
    dismissDesktopStop(id) {
      if (core.thread(id).desktopStopped) core.patchThread(id, { desktopStopped: false });
    },
  };
}
