// The phone's half of a session: the signed key exchange, then counted and sealed frames.
import { diffieHellman, generateKeyPairSync, randomBytes, sign, verify, type KeyObject } from 'node:crypto';
import { must } from '../lib/call.ts';
import { decode, encode, hkdf, open, publicKey, publicText, seal } from './crypto.ts';

const SINGLE_FRAME_BYTES = 512 * 1024;
const PIECE_BYTES = 384 * 1024;

export interface Frame {
  k: 'e';
  n: number;
  c: string;
}

export interface HandshakeAnswer {
  k: 'hs2';
  e: string;
  n: string;
  sig: string;
}

interface Piece {
  b: string;
  i: number;
  id: string;
  n: number;
}

export interface Parties {
  desktopId: string;
  desktopKey: string;
  phoneId: string;
  phoneKey: KeyObject;
}

export class Handshake {
  readonly #keys = generateKeyPairSync('x25519');
  readonly hs1 = { k: 'hs1', e: publicText(this.#keys.publicKey), n: encode(randomBytes(16)) };

  /** Throws unless the desktop that the phone paired with signed this very exchange. */
  finish({ desktopId, desktopKey, phoneId, phoneKey }: Parties, hs2: HandshakeAnswer) {
    const transcript = ['zelvik-hs-v1', desktopId, phoneId, this.hs1.e, hs2.e, this.hs1.n, hs2.n].join('|');
    const signed = (step: string) => Buffer.from(`${step}|${transcript}`);
    must(verify(null, signed('hs2'), publicKey('Ed25519', desktopKey), decode(hs2.sig, 64)), 'hs2 is forged');

    const shared = diffieHellman({
      privateKey: this.#keys.privateKey,
      publicKey: publicKey('X25519', hs2.e),
    });
    const salt = Buffer.concat([decode(this.hs1.n), decode(hs2.n, 16)]);
    const keys = hkdf(shared, salt, `zelvik-remote-v1|${desktopId}|${phoneId}`, 64);
    return {
      hs3: { k: 'hs3', sig: encode(sign(null, signed('hs3'), phoneKey)) },
      session: new Session(keys.subarray(0, 32), keys.subarray(32)),
    };
  }
}

export class Session {
  readonly #sendKey: Buffer;
  readonly #receiveKey: Buffer;
  #sent = 0;
  #received = 0;
  #pieces: Buffer[] = [];
  #piecesId = '';

  constructor(sendKey: Buffer, receiveKey: Buffer) {
    this.#sendKey = sendKey;
    this.#receiveKey = receiveKey;
  }

  seal(message: unknown): Frame[] {
    const bytes = Buffer.from(JSON.stringify(message));
    if (bytes.length <= SINGLE_FRAME_BYTES) return [this.#frame({ m: message })];
    const id = encode(randomBytes(9));
    const n = Math.ceil(bytes.length / PIECE_BYTES);
    return Array.from({ length: n }, (_, i) => {
      const b = encode(bytes.subarray(i * PIECE_BYTES, (i + 1) * PIECE_BYTES));
      return this.#frame({ p: { id, i, n, b } });
    });
  }

  /** The message that this frame is, or completes. */
  open({ n, c }: Frame): unknown {
    must(n === this.#received++, `frame ${n} came out of turn`);
    const { m, p } = open<{ m?: unknown; p?: Piece }>(this.#receiveKey, n, c);
    return p ? this.#join(p) : m;
  }

  #frame(plain: object): Frame {
    const n = this.#sent++;
    return { k: 'e', n, c: seal(this.#sendKey, n, plain) };
  }

  #join({ b, i, id, n }: Piece): unknown {
    if (i === 0) this.#piecesId = encode(decode(id, 9));
    must(i === this.#pieces.length && id === this.#piecesId, 'the pieces of a message are not consecutive');
    this.#pieces.push(decode(b, i < n - 1 ? PIECE_BYTES : undefined));
    if (this.#pieces.length < n) return undefined;
    const bytes = Buffer.concat(this.#pieces.splice(0));
    must(bytes.length > SINGLE_FRAME_BYTES, 'a small message was split');
    return JSON.parse(bytes.toString());
  }
}
