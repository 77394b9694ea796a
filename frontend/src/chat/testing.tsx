// Screens on the real store and a scripted agent, for unit tests. They need `@vitest-environment jsdom`.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { onTestFinished, vi } from 'vitest';
import { AssistantContext } from '../assistant/context';
import { settled, startAssistant } from '../assistant/testing';

class NoObserver {
  observe() {}
  disconnect() {}
}

/** Does something, and lets the store and the screen catch up. */
export const doing = (action: () => unknown) =>
  act(async () => {
    action();
    await settled();
  });

export const button = (name: string | RegExp) => screen.getByRole<HTMLButtonElement>('button', { name });
export const press = (name: string | RegExp) => doing(() => fireEvent.click(button(name)));
export const typeInto = (label: string | RegExp, value: string) =>
  doing(() =>
    fireEvent.change(screen.getByLabelText(label, { selector: 'input, textarea, select' }), {
      target: { value },
    }),
  );

export async function showWithAssistant(
  shown: ReactNode,
  ...[commands, replies]: Parameters<typeof startAssistant>
) {
  vi.stubGlobal('ResizeObserver', NoObserver);
  vi.stubGlobal('IntersectionObserver', NoObserver);
  const assistant = await startAssistant(
    { assistant_engine_status: () => ({ complete: true }), ...commands },
    replies,
  );
  onTestFinished(cleanup);
  render(<AssistantContext.Provider value={assistant.store}>{shown}</AssistantContext.Provider>);
  await act(settled);
  return assistant;
}
