// A test phone. It pairs from the text of a QR code and then calls the desktop as the app would.
// It throws, outside any call, on a frame that the desktop should never have sent.
import { generateKeyPairSync, randomBytes } from 'node:crypto';
import { EventEmitter, once } from 'node:events';
import { WebSocket } from 'ws';
import { must } from '../lib/call.ts';
import { decode, open, pairDigits, pairKey, publicText, seal } from './crypto.ts';
import { Handshake, type Frame, type HandshakeAnswer, type Session } from './session.ts';

const QR_PREFIX = 'zelvik://pair?d=';
const CHUNK_BYTES = 2 * 1024 * 1024;
const CHUNKS_IN_FLIGHT = 4;

interface Offer {
  did: string;
  dn: string;
  pk: string;
  r: string;
  room: string;
  s: string;
  t: string;
  v: number;
  x: number;
}

type SessionMessage =
  | Frame
  | HandshakeAnswer
  | { k: 'pair-ok' | 'pair-deny'; c: string }
  | { k: 'hs-err'; e: string }
  | { k: 'hs-need' | 'bye' };

export type Verdict = { ok: true; did: string; dn: string } | { ok: false; reason: string };
export type Push = { ev: string; p: Record<string, unknown> };
type Answer = { r: string; ok?: unknown; err?: string };

function readOffer(qr: string): Offer {
  must(qr.startsWith(QR_PREFIX), 'not a pairing code');
  const offer = JSON.parse(decode(qr.slice(QR_PREFIX.length)).toString()) as Offer;
  must(Object.keys(offer).join() === 'did,dn,pk,r,room,s,t,v,x' && offer.v === 1, 'unknown pairing code');
  return offer;
}

export class TestPhone extends EventEmitter {
  readonly id = randomBytes(16).toString('hex');
  readonly pushes: Push[] = [];
  /** Undefined until `connect`, and again once either side has ended the session. */
  session: Session | undefined;
  readonly #keys = generateKeyPairSync('ed25519');
  readonly #name: string;
  readonly #trustedRoot: Buffer | undefined;
  readonly #calls = new Map<string, (answer: Answer) => void>();
  #offer!: Offer;
  #socket: WebSocket | undefined;
  #lastCall = 0;

  constructor(name: string, trustedRoot?: Buffer) {
    super();
    this.#name = name;
    this.#trustedRoot = trustedRoot;
  }

  get room(): string {
    return this.#offer.room;
  }

  /** Asks to be paired. `digits` is what the phone shows while the user decides on the desktop. */
  async scan(qr: string): Promise<{ digits: string; verdict: Promise<Verdict> }> {
    this.#offer = readOffer(qr);
    const secret = decode(this.#offer.s, 32);
    const pk = publicText(this.#keys.publicKey);
    await this.#dial({ ticket: this.#offer.t });
    this.post({ k: 'pair-hello', c: seal(pairKey(secret), 0, { pid: this.id, pk, name: this.#name }) });
    const verdict = once(this, 'verdict').then(([sealed]) => open<Verdict>(pairKey(secret), 1, sealed));
    return { digits: pairDigits(secret, this.id, decode(pk)), verdict };
  }

  /** Opens a new session. Fails with the reason when the relay or the desktop will not have it. */
  async connect() {
    if (this.#socket?.readyState !== WebSocket.OPEN) await this.#dial();
    const handshake = new Handshake();
    this.post(handshake.hs1);
    const [answer] = (await once(this, 'handshake')) as [HandshakeAnswer | string];
    if (typeof answer === 'string') throw new Error(answer);
    const { did: desktopId, pk: desktopKey } = this.#offer;
    const parties = { desktopId, desktopKey, phoneId: this.id, phoneKey: this.#keys.privateKey };
    const { hs3, session } = handshake.finish(parties, answer);
    this.post(hs3);
    this.session = session;
  }

  /** Seals a request without sending it, for a test that plays a dishonest relay. */
  prepare<Result>(m: string, p?: object): { frames: Frame[]; result: Promise<Result> } {
    must(this.session, 'no session');
    const q = String(++this.#lastCall);
    const result = new Promise<Result>((resolve, reject) => {
      this.#calls.set(q, ({ ok, err }) =>
        err === undefined ? resolve(ok as Result) : reject(new Error(err)),
      );
    });
    return { frames: this.session.seal({ q, m, p }), result };
  }

  async call<Result = unknown>(method: string, parameters?: object): Promise<Result> {
    const { frames, result } = this.prepare<Result>(method, parameters);
    for (const frame of frames) this.post(frame);
    return result;
  }

  async fetchFile(thread: string, href: string): Promise<Buffer> {
    const read = (offset: number) =>
      this.call<{ size: number; data: string }>('file', { thread, href, offset, len: CHUNK_BYTES });
    const first = await read(0);
    const file = Buffer.alloc(first.size);
    let next = file.write(first.data, 'base64');
    const readOn = async () => {
      for (let offset = next; offset < file.length; offset = next) {
        next += CHUNK_BYTES;
        file.write((await read(offset)).data, offset, 'base64');
      }
    };
    await Promise.all(Array.from({ length: CHUNKS_IN_FLIGHT }, readOn));
    return file;
  }

  /** Sends a session message as it is. */
  post(m: object) {
    this.#socket?.send(JSON.stringify({ m }));
  }

  hangUp() {
    this.#socket?.terminate();
  }

  async #dial(extra: { ticket?: string } = {}) {
    const query = new URLSearchParams({ room: this.room, id: this.id, ...extra });
    const socket = new WebSocket(`${this.#offer.r}/phone?${query}`, { ca: this.#trustedRoot });
    this.#socket = socket;
    socket.on('close', () => this.#socket === socket && this.#lose('the relay hung up'));
    socket.on('message', (text) => {
      const { m, desktop } = JSON.parse(String(text)) as { m?: SessionMessage; desktop?: boolean };
      if (m) this.#hear(m);
      else if (!desktop) this.#lose('the desktop is away');
    });
    await once(socket, 'message');
  }

  #hear(message: SessionMessage) {
    const keys = Object.keys(message);
    must(keys.join() === keys.toSorted().join(), `the keys of "${message.k}" are not sorted`);
    this.emit('heard', message);
    switch (message.k) {
      case 'e':
        return this.#receive(this.session?.open(message) as Answer | Push | undefined);
      case 'hs2':
        return this.emit('handshake', message);
      case 'pair-ok':
      case 'pair-deny':
        return this.emit('verdict', message.c);
      case 'hs-err':
        return this.#lose(message.e);
      case 'hs-need':
      case 'bye':
        return this.#lose(message.k);
      default:
        throw new Error(`unknown session message ${JSON.stringify(message)}`);
    }
  }

  #receive(message: Answer | Push | undefined) {
    if (!message) return;
    if ('ev' in message) {
      this.pushes.push(message);
      this.emit('push', message);
      return;
    }
    const settle = this.#calls.get(message.r);
    must(settle, `request ${message.r} was answered twice`);
    this.#calls.delete(message.r);
    settle(message);
  }

  #lose(reason: string) {
    this.session = undefined;
    for (const [r, settle] of this.#calls) settle({ r, err: reason });
    this.#calls.clear();
    this.emit('handshake', reason);
  }
}
