const NEAR_END_PX = 40;
/** A wheel scrolls in small steps, and following must not undo the first of them. */
const WHEEL_GRACE_MS = 200;

/** Keeps the end of a scrolling element in view for as long as the user is near it. */
export class EndFollower {
  following = true;
  #view: HTMLElement;
  #lastTop = 0;
  #wheeledUpAt = -Infinity;
  #listening = new AbortController();
  #sizes = new ResizeObserver(() => this.follow());

  constructor(view: HTMLElement, content: HTMLElement) {
    const options = { passive: true, signal: this.#listening.signal };
    this.#view = view;
    view.addEventListener('scroll', () => this.noteScroll(), options);
    view.addEventListener(
      'wheel',
      ({ deltaY }) => deltaY < 0 && (this.#wheeledUpAt = performance.now()),
      options,
    );
    this.#sizes.observe(view);
    this.#sizes.observe(content);
  }

  follow() {
    if (!this.following || performance.now() - this.#wheeledUpAt < WHEEL_GRACE_MS) return;
    this.#view.scrollTop = this.#view.scrollHeight;
    this.#lastTop = this.#view.scrollTop;
  }

  /** The end also moves away when the content grows; only moving up means that the user left it. */
  noteScroll() {
    const { scrollTop, scrollHeight, clientHeight } = this.#view;
    if (scrollHeight - scrollTop - clientHeight <= NEAR_END_PX) this.following = true;
    else if (scrollTop < this.#lastTop) this.following = false;
    this.#lastTop = scrollTop;
  }

  dispose() {
    this.#listening.abort();
    this.#sizes.disconnect();
  }
}
