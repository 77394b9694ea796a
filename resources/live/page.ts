// Reaching the browser's current page. The functions in `scripts` are sent to the browser server as
// text and run there, so they can use nothing but their arguments.
import type { Locator, Page } from 'playwright-core';
import { textOf } from '../lib/tools.ts';
import type { CallServer } from './surface.ts';

const ANSWER_MARK = 'zelvik-answer:';

/** Finds an element by its reference in the latest snapshot, or by a selector. */
type Find = (target: string) => Locator;
export type PageScript<Input, Output> = (page: Page, find: Find, input: Input) => Promise<Output>;

const finder =
  (page: Page): Find =>
  (target) =>
    page.locator(/^(f\d+)?e\d+$/.test(target) ? `aria-ref=${target}` : target);

/**
 * The script throws its answer. After one that returns, the server waits half a second for the page to
 * settle and hands out the news (a finished download, say) that the model's next step should get.
 */
export async function onPage<Input, Output>(
  callServer: CallServer,
  script: PageScript<Input, Output>,
  input: Input,
): Promise<Output> {
  const answer = `await (${script})(page, (${finder})(page), ${JSON.stringify(input)})`;
  const code = `async (page) => { throw '${ANSWER_MARK}' + JSON.stringify([${answer}]); }`;
  const text = textOf(await callServer('browser_run_code_unsafe', { code })).replace(/^### Error\n/, '');
  if (!text.startsWith(ANSWER_MARK)) throw new Error(text);
  return JSON.parse(text.slice(ANSWER_MARK.length).split('\n', 1).join(''))[0];
}

export const scripts = {
  /** Of one element, without loss since it may be a QR code; or of the whole window. */
  picture: async (page: Page, find: Find, target?: string) => {
    const options = { timeout: 3000, caret: 'initial' } as const;
    const bytes = target
      ? await find(target).screenshot(options)
      : await page.screenshot({ ...options, type: 'jpeg', quality: 70, scale: 'css' });
    const image = { data: bytes.toString('base64'), mimeType: target ? 'image/png' : 'image/jpeg' };
    return { image, url: page.url(), title: await page.title() };
  },

  bringToFront: (page: Page) => page.bringToFront(),

  /** Whether the page has moved on from `url`, or no longer shows `target`. */
  movedOn: async (page: Page, find: Find, { url, target }: { url: string; target?: string }) =>
    page.url() !== url ||
    (target !== undefined &&
      !(await find(target)
        .isVisible()
        .catch(() => false))),

  clickIfVisible: async (_page: Page, find: Find, target: string) => {
    if (await find(target).isVisible()) await find(target).click();
  },

  /** Fails unless every target can be filled in, so that the user is not asked in vain. */
  inspectForm: async (
    page: Page,
    find: Find,
    { targets, submit }: { targets: string[]; submit?: string },
  ) => {
    const passwords = [];
    for (const target of targets) {
      if (!(await find(target).isEditable())) throw new Error(`${target} 不是可以填写的输入框`);
      passwords.push((await find(target).getAttribute('type'))?.toLowerCase() === 'password');
    }
    const labelOf = (button: HTMLInputElement) => button.innerText || button.value || button.ariaLabel;
    const label = submit && ((await find(submit).evaluate(labelOf))?.trim() || '按钮');
    return { url: page.url(), title: await page.title(), passwords, submit: label };
  },

  /** The user agreed to give the values to the site at `url`, and to no other. */
  fillForm: async (
    page: Page,
    find: Find,
    form: { url: string; fields: { target: string; value: string }[] },
  ) => {
    for (const { target, value } of form.fields) {
      const input = await find(target).elementHandle(); // A handle cannot follow the page elsewhere.
      if (new URL(page.url()).origin !== new URL(form.url).origin) throw new Error('网页已经换了，没有填');
      await input?.fill(value);
    }
  },
};
