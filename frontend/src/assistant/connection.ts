// The agent's life: starting it, losing it, and restarting it when the settings change.
import { events, native, type AssistantStatus } from '../bridge';
import { errorText } from '../lib/errors';
import { createQueue } from '../lib/queue';
import { mapValues } from '../lib/records';
import { singleFlight } from '../lib/singleFlight';
import { showToast } from '../lib/toast';
import { AgentClient } from './client';
import type { ConnectionInternals, Core } from './core';
import { cutShort } from './items';
import type { Notifications } from './protocol';
import type { ConnectionOperations } from './store';

export const NOT_READY = '助手还没准备好';

const GREETING = {
  clientInfo: { name: 'zelvik', title: 'TarvoZelvik', version: PRODUCT.version },
  capabilities: { experimentalApi: true },
};

export function createConnection(core: Core): ConnectionOperations & ConnectionInternals {
  let client: AgentClient | null = null;
  let workspaceOpen = false;
  let restartPending = false;
  const inOrder = createQueue();

  function dropClient(cause: 'exited' | 'stopped') {
    if (!client) return;
    client.dispose();
    client = null;
    const threadStates = mapValues(core.get().threadStates, (thread) => ({
      ...thread,
      items: thread.items.map(core.streams.latest).map(cutShort),
      asks: [],
      busy: false,
      turnId: null,
      turnUsage: null,
      desktopStopped: false,
    }));
    core.patch({ threadStates });
    core.emit('disconnected', cause);
  }

  async function stop() {
    dropClient('stopped');
    // Queued, so that an earlier stop can never reach the agent that is started after this one.
    await inOrder(native.assistantStop).catch(() => {});
  }

  const newClient = () =>
    new AgentClient({
      onNotification: (method, params) => core.agent.emit(method as keyof Notifications, params as never),
      onServerRequest: core.onServerRequest,
      onExit() {
        core.patch({ phase: 'stopped' });
        showToast('助手进程退出了，可在设置 → 日志查看原因');
        dropClient('exited');
      },
    });

  async function fail(error: unknown) {
    core.patch({ phase: 'stopped', error: errorText(error) });
    await stop();
  }

  /** The user signed out, or the key went away, while the agent was starting. */
  const calledOff = () => ['loading', 'setup'].includes(core.get().phase);

  const connect = singleFlight(async () => {
    restartPending = false;
    core.patch({ phase: 'starting', error: null, mcp: {} });
    await stop();
    if (calledOff()) return;
    try {
      const starting = (client = newClient());
      await starting.connect();
      await starting.request('initialize', GREETING);
      core.patch({ phase: 'ready' });
      // A model service that stalls must not hold up the next restart, so only the threads are awaited.
      void core.loadModels();
      await core.listThreads();
      core.emit('connected');
    } catch (error) {
      if (!calledOff()) await fail(error);
    }
  });

  const hasWorkInHand = () =>
    Object.entries(core.get().threadStates).some(
      ([id, thread]) => thread.busy || thread.taskRun !== null || core.isCompacting(id),
    );

  /** New settings are taken up once the running turns, scheduled runs and compactions are done. */
  function afterWorkInHand() {
    if (!restartPending) showToast('设置已保存，等助手手上的事做完就生效');
    restartPending = true;
  }

  async function restartForSettings() {
    await connect.idle(); // An agent that is starting now was given the old settings.
    if (core.get().phase !== 'ready') return;
    if (!hasWorkInHand()) return connect();
    afterWorkInHand();
  }

  const runnable = (status: AssistantStatus | null) => status?.binary_version != null && status.has_key;

  const init = singleFlight(async () => {
    try {
      await core.loadStatus();
      if (!workspaceOpen) return;
      const { status, phase } = core.get();
      if (!runnable(status)) {
        // Settings that no longer let the agent run still never cut its running work short.
        await connect.idle();
        if (core.get().phase === 'ready' && hasWorkInHand()) return afterWorkInHand();
        restartPending = false;
        core.patch({ phase: 'setup', error: null });
        await stop();
      } else {
        await (phase === 'ready' || phase === 'starting' ? restartForSettings() : connect());
      }
    } catch (error) {
      await fail(error);
    }
  });

  /** An init that is under way may have read the settings before they changed. */
  const initAfresh = () => init.idle().then(init);

  core.on('opened', () => {
    workspaceOpen = true;
    core.untilClosing(events.assistantConfig.listen(() => void initAfresh()));
    core.untilClosing(events.assistantUnsaved.listen((line) => core.patch({ unsaved: line })));
    void initAfresh();
  });
  core.on('closed', () => {
    workspaceOpen = false;
    core.patch({ phase: 'loading', error: null });
    void stop();
  });
  core.on('turnCompleted', () =>
    // After the other listeners, one of which releases the thread of a scheduled run. The settings
    // are read again, as they decide between a restart and a stop.
    queueMicrotask(() => restartPending && !hasWorkInHand() && void initAfresh()),
  );
  core.agent.on('mcpServer/startupStatus/updated', ({ name, status }) =>
    core.patch({ mcp: { ...core.get().mcp, [name]: status } }),
  );

  return {
    init,
    connect,
    restartForSettings,
    request: (method, params) => client?.request(method, params) ?? Promise.reject(new Error(NOT_READY)),
    async saveConfig(config) {
      await native.assistantSetConfig(config);
      await initAfresh();
      return { runnable: runnable(core.get().status), waiting: restartPending };
    },
    async saveComputer(config) {
      core.patch({ status: await native.assistantSetComputer(config) });
      await restartForSettings();
    },
    dismissUnsaved: () => core.patch({ unsaved: null }),
  };
}
