// What one phone is looking at and has been told, so that only changes travel.
import type { Core } from '../../assistant/core';
import type { Item } from '../../assistant/items';
import { threadSummary } from '../../assistant/selectors';
import { phoneItem } from './items';
import { requireKnownThread, untilReady } from './ready';
import { assistantSummary, phoneList, phoneThread, phoneThreadState } from './summaries';

const FLUSH_INTERVAL_MS = 150;

type Topic = 'state' | 'list' | 'assistant';

export class PhoneView {
  readonly #core: Core;
  readonly #push: (push: { ev: Topic | 'items'; p: object }) => void;
  /** The JSON that the phone last got on each topic. */
  readonly #told = new Map<Topic, string>();
  #sentItems = new Map<string, Item>();
  #open: string | null = null;
  /** The newest request to open a thread, until it ends. An older one that ends later opens nothing. */
  #opening: { thread: string } | null = null;
  /** Set while there are changes to flush. */
  #timer: ReturnType<typeof setTimeout> | undefined;
  #lastFlush = 0;

  constructor(core: Core, push: (push: object) => void) {
    this.#core = core;
    this.#push = push;
  }

  /** Notes a value that the phone gets in an answer, so that it is not pushed as well. */
  tell<Value>(topic: Topic, value: Value): Value {
    this.#told.set(topic, JSON.stringify(value));
    return value;
  }

  async open(thread: string) {
    if (!thread) throw new Error('缺少会话');
    const request = (this.#opening = { thread });
    try {
      await untilReady(this.#core);
      requireKnownThread(this.#core, thread);
      await this.#core.loadThread(thread);
    } catch (error) {
      // Or a later close of this thread would close the one that is really open.
      if (this.#opening === request) this.#opening = null;
      throw error;
    }
    this.#core.markRead(thread);

    const snapshot = this.#core.get();
    const items = this.#itemsOf(thread);
    const state = phoneThreadState(snapshot, thread);
    if (this.#opening === request) {
      this.#opening = null;
      this.#open = thread;
      this.#sentItems = items;
      this.tell('state', { thread, ...state });
    }
    const summary = threadSummary(snapshot, thread);
    return {
      thread: summary ? phoneThread(snapshot, summary) : null,
      ...this.#inPhoneForm(thread, [...items.values()]),
      ...state,
    };
  }

  close(thread: string) {
    if (thread && thread !== this.#open && thread !== this.#opening?.thread) return;
    this.#open = this.#opening = null;
    this.#sentItems.clear();
  }

  noteChange() {
    this.#timer ??= setTimeout(() => this.#flush(), FLUSH_INTERVAL_MS);
  }

  /** Does the timer's work while the window is hidden and its timers are slowed down. */
  tick() {
    if (this.#timer !== undefined && Date.now() - this.#lastFlush >= FLUSH_INTERVAL_MS) this.#flush();
  }

  cancelFlush() {
    clearTimeout(this.#timer);
    this.#timer = undefined;
  }

  #flush() {
    const thread = this.#open;
    if (thread !== null && this.#core.thread(thread).unread) this.#core.markRead(thread);
    this.cancelFlush();
    this.#lastFlush = Date.now();

    const snapshot = this.#core.get();
    if (thread !== null) {
      this.#pushItems(thread);
      this.#pushChanged('state', { thread, ...phoneThreadState(snapshot, thread) });
    }
    this.#pushChanged('list', phoneList(snapshot));
    this.#pushChanged('assistant', assistantSummary(snapshot));
  }

  #pushChanged(topic: Topic, value: object) {
    const before = this.#told.get(topic);
    this.tell(topic, value);
    if (this.#told.get(topic) !== before) this.#push({ ev: topic, p: value });
  }

  #pushItems(thread: string) {
    const items = this.#itemsOf(thread);
    const changed = [...items.values()].filter((item) => this.#sentItems.get(item.id) !== item);
    const removed = [...this.#sentItems.keys()].filter((id) => !items.has(id));
    this.#sentItems = items;
    if (changed.length + removed.length === 0) return;
    this.#push({ ev: 'items', p: { thread, removed, ...this.#inPhoneForm(thread, changed) } });
  }

  #itemsOf(thread: string): Map<string, Item> {
    return new Map(this.#core.thread(thread).items.map((item) => [item.id, this.#core.streams.latest(item)]));
  }

  #inPhoneForm(thread: string, items: Item[]) {
    const marked = new Set(this.#core.get().fromPhone);
    return {
      items: items.map((item) => phoneItem(thread, item)),
      fromPhone: items.map(({ id }) => id).filter((id) => marked.has(id)),
    };
  }
}
