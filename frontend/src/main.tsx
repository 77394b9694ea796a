import './lib/reactBehaviour';
import { StrictMode, Suspense } from 'react';
import { createRoot } from 'react-dom/client';
import './ui/tokens.css';
import { fontsLoaded, preparePage } from './app/page';
import { MainWindow } from './app/MainWindow';
import { loadConversation } from './chat/transcript/Transcript';
import { lazyNamed } from './lib/lazy';
import { loadMarkdown } from './lib/markdown';
import { pollStatus } from './lib/status';
import { ownSessionId } from './sessions/id';

// Every module above has run: what follows is the window's own start.
performance.mark('modules-run');
// A conversation is all that a session window shows, so it waits for the reader of its answers.
const SessionWindow = lazyNamed(
  async () => (await Promise.all([import('./app/SessionWindow'), loadMarkdown(), loadConversation()]))[0],
  'SessionWindow',
);
const sessionId = ownSessionId();

preparePage();
// Before the first render, so that the first answer is on its way while React starts.
if (sessionId === null) pollStatus();
void fontsLoaded().then(() =>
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
  ),
);
