// A small web site for the assistant's browser: a sign-in form, and a QR code that can be "scanned".
import type { Reply } from '../lib/call.ts';
import { StandIn } from '../lib/server.ts';

const page = (title: string, body: string): Reply => ({
  headers: { 'Content-Type': 'text/html; charset=utf-8' },
  body: `<!doctype html><title>${title}</title><link rel="icon" href="data:,">
    <body style="font: 32px sans-serif; background: #1f6feb; color: #fff; text-align: center">
    <style>input, button { font: inherit; margin: 12px }</style><h1>${title}</h1>${body}`,
});

const FORM = `<form method="post" action="/session">
  <label>账号 <input name="account"></label><br>
  <label>密码 <input name="password" type="password" oninput="console.log(this.value)"></label><br>
  <button>登录</button></form>`;

const QR = `<div id="code" style="display: inline-block; padding: 60px; background: #fff; color: #000"></div>
  <script>setInterval(async () => {
    const state = await (await fetch('/code')).text();
    if (state === 'scanned') location = '/welcome'; else code.textContent = state;
  }, 100)</script>`;

export class SignInSite extends StandIn {
  readonly signIns: Record<string, string>[] = [];
  /** What the QR page shows; "scanned" sends it on to /welcome. */
  code = 'A';
  /** Repeats the password on the page after the sign-in. */
  careless = false;

  constructor() {
    super();
    this.route('GET /', () => page('示例商城', FORM));
    this.route('GET /qr', () => page('扫码登录', QR));
    this.route('GET /code', () => ({ body: this.code }));
    this.route('GET /welcome', () => page('欢迎回来', ''));
    this.route('POST /session', (call) => {
      const form = Object.fromEntries(new URLSearchParams(call.body.toString()));
      this.signIns.push(form);
      const password = form.password?.replaceAll('&', '&amp;').replaceAll('<', '&lt;');
      return page('欢迎回来', this.careless ? `<p>你的密码是 ${password}` : '');
    });
  }
}

export const startSignInSite = () => new SignInSite().listen();
