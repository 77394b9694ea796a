import { statusStore } from '../lib/status';
import { useStore } from '../lib/store';

export function Workspace() {
  const version = useStore(statusStore, (status) => status.app_version);
  return <main>Zelvik {version}</main>;
}
