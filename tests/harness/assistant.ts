// A signed-in window whose assistant is ready: the real agent, talking to the stand-in model service.
import { join } from 'node:path';
import { linkEngine, linkScriptedAgent } from '../stand-ins/engine/engine.ts';
import type { AgentScript } from '../stand-ins/engine/scripted-agent.ts';
import { startModelService } from '../stand-ins/model/server.ts';
import { signedInHome, type AccountSetup } from './account.ts';
import { App } from './app.ts';
import { closing } from './cleanup.ts';
import type { Page } from './page.ts';

export interface AssistantSetup extends AccountSetup {
  /** A script puts the scripted agent in the real one's place; `none` leaves the engine to be downloaded. */
  agent?: 'real' | 'none' | AgentScript;
}

/** For a test that prepares something more before `App.launch(home)`. */
export async function assistantHome({ agent = 'real', ...setup }: AssistantSetup = {}) {
  const model = closing(await startModelService());
  const account = await signedInHome({ ...setup, profile: { assistant: model.endpoint, ...setup.profile } });
  const { dataDir, path } = account.home;
  if (agent === 'real') linkEngine(dataDir);
  else if (agent !== 'none') linkScriptedAgent(dataDir, agent);
  return { ...account, model, workDir: join(path, 'Documents/Zelvik') };
}

export async function openAssistant(setup?: AssistantSetup) {
  const prepared = await assistantHome(setup);
  const app = await App.launch(prepared.home);
  return { ...prepared, app, page: app.page };
}

/** Types a message and sends it, as soon as the assistant takes one. */
export async function sendMessage(page: Page, text: string) {
  await page.fill({ css: 'textarea[aria-label=消息]' }, text);
  await page.press('Enter');
}
