// The assistant of scripts/run: the real engine to download, and a stand-in model with a few turns to show.
import { closing } from '../harness/cleanup.ts';
import type { AccountServer } from '../stand-ins/account/server.ts';
import { publishEngine } from '../stand-ins/engine/engine.ts';
import { startSignInSite } from '../stand-ins/engine/sign-in-site.ts';
import { scriptDemo } from '../stand-ins/model/demo.ts';
import { startModelService } from '../stand-ins/model/server.ts';

export async function setUpAssistant(server: AccountServer) {
  const model = closing(await startModelService());
  scriptDemo(model, closing(await startSignInSite()).url);
  server.profiles.forEveryone.assistant = model.endpoint;
  await publishEngine(server);
  console.log("The assistant's agent is real; its model is a stand-in that lists what it can show.");
  return model;
}
