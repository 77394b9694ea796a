import { StrictMode, Suspense } from 'react';
import { createRoot } from 'react-dom/client';
import './ui/tokens.css';
import { preparePage } from './app/page';
import { MainWindow } from './app/MainWindow';
import { lazyNamed } from './lib/lazy';
import { pollStatus } from './lib/status';
import { ownSessionId } from './sessions/id';

// Every module above has run: what follows is the window's own start.
performance.mark('modules-run');
const SessionWindow = lazyNamed(() => import('./app/SessionWindow'), 'SessionWindow');
const sessionId = ownSessionId();

preparePage();
// Before the first render, so that the first answer is on its way while React starts.
if (sessionId === null) pollStatus();
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    {sessionId === null ? (
      <MainWindow />
    ) : (
      <Suspense>
        <SessionWindow threadId={sessionId} />
      </Suspense>
    )}
  </StrictMode>,
);
