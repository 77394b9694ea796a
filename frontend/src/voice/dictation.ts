// Starts and stops a window's dictation, and follows it into the composer's draft.
import { events, native, VOICE_NOT_INSTALLED, type VoiceEnd } from '../bridge';
import { errorText } from '../lib/errors';
import { singleFlight } from '../lib/singleFlight';
import { createStore } from '../lib/store';
import { draftWriter, type DraftOwner } from './draft';
import { createGate } from './gate';

export interface DictationState {
  phase: 'idle' | 'starting' | 'listening' | 'finishing';
  /** From 0 to 1; 0 unless listening. */
  level: number;
  problem: string | null;
}

export function createDictation(owner: DraftOwner) {
  const state = createStore<DictationState>({ phase: 'idle', level: 0, problem: null });
  const gate = createGate(start);
  let wired: Promise<unknown> | undefined;
  let serial: number | null = null;
  /** Null once the user has taken the draft over. */
  let write: ((text: string) => void) | null = null;
  let startCancelled = false;
  /** Events can overtake the answer that says which serial is ours. */
  let earlyEvents: (() => void)[] = [];

  const phase = () => state.get().phase;
  const enter = (phase: DictationState['phase']) => state.patch({ phase, level: 0 });
  const cancel = () => native.voiceCancel().catch(() => {});

  function ifOurs(from: number, act: () => unknown) {
    if (phase() === 'starting') earlyEvents.push(() => ifOurs(from, act));
    else if (from === serial) act();
  }

  function ended({ reason, text, error }: VoiceEnd) {
    if (reason === 'error') state.patch({ problem: error || '语音识别出错了' });
    else write?.(text);
    if (phase() === 'listening') enter('idle');
  }

  const wire = () =>
    Promise.all([
      events.voiceText.listen((said) => ifOurs(said.serial, () => write?.(said.text))),
      events.voiceLevel.listen(([from, level]) =>
        ifOurs(from, () => phase() === 'listening' && state.patch({ level })),
      ),
      events.voiceEnded.listen((end) => ifOurs(end.serial, () => ended(end))),
      events.voiceMicError.listen(([from, problem]) => ifOurs(from, () => state.patch({ problem }))),
    ]);

  function listenTo(started: number) {
    serial = started;
    write = draftWriter(owner);
    enter('listening');
    gate.close();
    earlyEvents.forEach((replay) => replay());
  }

  async function start() {
    if (phase() !== 'idle') return;
    state.set({ phase: 'starting', level: 0, problem: null });
    serial = null;
    startCancelled = false;
    earlyEvents = [];
    try {
      await (wired ??= wire());
      const started = await native.voiceStart();
      if (!startCancelled) return listenTo(started);
      await cancel(); // The first cancel may have come before there was anything to cancel.
    } catch (error) {
      if (errorText(error) === VOICE_NOT_INSTALLED) void gate.open();
      else state.patch({ problem: errorText(error) });
    }
    enter('idle');
  }

  const stop = singleFlight(async () => {
    if (phase() !== 'listening') return;
    enter('finishing');
    try {
      const text = await native.voiceStop();
      if (text !== null) write?.(text);
    } catch (error) {
      state.patch({ problem: errorText(error) });
    }
    enter('idle');
  });

  return {
    state,
    gate,
    toggle: () => (phase() === 'idle' ? start() : stop()),
    /** Brings the dictation to an end. After that the draft is final. */
    async settle() {
      if (phase() !== 'starting') return stop();
      startCancelled = true;
      await cancel();
    },
    /** The user has changed the draft, and nothing may overwrite that. */
    edited() {
      write = null;
      void stop();
    },
    dismissProblem: () => state.patch({ problem: null }),
  };
}

export type Dictation = ReturnType<typeof createDictation>;
