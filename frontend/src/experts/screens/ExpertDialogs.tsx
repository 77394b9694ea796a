import { Suspense } from 'react';
import { useAssistant } from '../../assistant/context';
import { lazyNamed } from '../../lib/lazy';
import { findSkill } from '../state';

const ShareDialog = lazyNamed(() => import('./ShareDialog'), 'ShareDialog');
const ImportDialog = lazyNamed(() => import('./ImportDialog'), 'ImportDialog');

export function ExpertDialogs() {
  const shared = useAssistant((state) => findSkill(state, state.shareFor));
  const importing = useAssistant((state) => state.importOpen);
  return (
    <Suspense>
      {shared && <ShareDialog key={shared.slug} skill={shared} />}
      {importing && <ImportDialog />}
    </Suspense>
  );
}
