// The sites service of scripts/run.
import { closing } from '../harness/cleanup.ts';
import type { Home } from '../harness/home.ts';
import type { AccountServer } from '../stand-ins/account/server.ts';
import { startSitesService } from '../stand-ins/sites/server.ts';

export async function setUpSites(home: Home, accounts: AccountServer) {
  const sites = closing(await startSitesService(accounts));
  home.env.ZELVIK_SITES_API = sites.url;
  sites.onPublished = (link) => console.log(`${link} does not exist; visit it at ${sites.visitorUrl(link)}`);
}
