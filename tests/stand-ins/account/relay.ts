// The relay between desktops and their phones. It forwards `m` without reading it.
//
// A phone connects to /v1/remote/phone?room=&id=, adding &ticket= the first time. It sends {m} and
// receives {m}, or {desktop: true | false} when its desktop comes, goes or is not there.
import { createHash } from 'node:crypto';
import { WebSocketServer, type WebSocket } from 'ws';
import { must, refuse, type Call } from '../lib/call.ts';
import type { AccountServer } from './server.ts';

const ID = /^[0-9a-f]{16,64}$/;
const TICKET_HASH = /^[0-9a-f]{64}$/;
const TICKET_SECONDS = 300;

/** The keys of each frame that a desktop may send, in the order in which it must write them. */
const DESKTOP_FRAMES: Record<string, string> = {
  ping: 't',
  to: 'm,t,to',
  pair: 't,ticket,ttl',
  unpair: 't,ticket',
  revoke: 'phone,t',
};

interface DesktopFrame {
  t: string;
  m: unknown;
  to: string;
  ticket: string;
  ttl: number;
  phone: string;
}

const sha256 = (text: string) => createHash('sha256').update(text).digest('hex');
const tell = (socket: WebSocket | undefined, frame: object) => socket?.send(JSON.stringify(frame));

/** One desktop and its phones. */
export class Room {
  readonly name: string;
  readonly paired = new Set<string>();
  /** From a ticket's hash to the time at which it ends. */
  readonly tickets = new Map<string, number>();
  readonly phones = new Map<string, WebSocket>();
  desktop: WebSocket | undefined;
  /** A dishonest relay: it keeps letting in the phones that the desktop has revoked. */
  ignoresRevocations = false;

  constructor(name: string) {
    this.name = name;
  }

  /** Hands the desktop a session message in the name of a phone, whether or not it sent one. */
  deliver(from: string, m: unknown) {
    tell(this.desktop, { t: 'from', from, m });
  }

  admit(phone: string, ticket: string | null) {
    if (ticket !== null) {
      const hash = sha256(ticket);
      if ((this.tickets.get(hash) ?? 0) < Date.now()) refuse(403, 'no such ticket');
      this.tickets.delete(hash);
      this.paired.add(phone);
    }
    if (!this.paired.has(phone)) refuse(403, 'not paired');
  }

  seatDesktop(socket: WebSocket) {
    this.desktop?.terminate();
    if (this.desktop) this.#setDesktop(undefined);
    this.#setDesktop(socket);
    socket.on('close', () => this.desktop === socket && this.#setDesktop(undefined));
    tell(socket, { t: 'ready', room: this.name, phones: [...this.phones.keys()], paired: [...this.paired] });
  }

  seatPhone(id: string, socket: WebSocket) {
    this.phones.get(id)?.terminate();
    this.phones.set(id, socket);
    this.#announcePhones();
    tell(socket, { desktop: this.desktop !== undefined });
    socket.on('message', (text) => {
      if (this.desktop) this.deliver(id, (JSON.parse(String(text)) as { m: unknown }).m);
      else tell(socket, { desktop: false });
    });
    socket.on('close', () => {
      if (this.phones.get(id) !== socket) return;
      this.phones.delete(id);
      this.#announcePhones();
    });
  }

  hearDesktop(text: string) {
    const frame = JSON.parse(text) as DesktopFrame;
    const keys = Object.keys(frame).join();
    must(keys === DESKTOP_FRAMES[frame.t], `a "${frame.t}" frame has the keys ${keys}`);
    switch (frame.t) {
      case 'ping':
        return tell(this.desktop, { t: 'pong' });
      case 'to':
        return this.phones.has(frame.to)
          ? tell(this.phones.get(frame.to), { m: frame.m })
          : tell(this.desktop, { t: 'offline', to: frame.to });
      case 'pair':
        must(TICKET_HASH.test(frame.ticket) && frame.ttl === TICKET_SECONDS, `bad ticket: ${text}`);
        return void this.tickets.set(frame.ticket, Date.now() + frame.ttl * 1000);
      case 'unpair':
        return void this.tickets.delete(frame.ticket);
      case 'revoke':
        if (this.ignoresRevocations) return;
        this.paired.delete(frame.phone);
        return this.phones.get(frame.phone)?.close();
    }
  }

  #setDesktop(socket: WebSocket | undefined) {
    this.desktop = socket;
    for (const phone of this.phones.values()) tell(phone, { desktop: socket !== undefined });
  }

  #announcePhones() {
    tell(this.desktop, { t: 'phones', online: [...this.phones.keys()] });
  }
}

export function relayRoutes(server: AccountServer) {
  const sockets = new WebSocketServer({ noServer: true });
  const rooms = new Map<string, Room>();

  function roomOfDesktop(call: Call): Room {
    call.header('User-Agent', /^Zelvik\/\d+\.\d+\.\d+\S*$/);
    const name = sha256(`${server.userWithToken(call.bearer()).id}/${call.header('X-Device', ID)}`).slice(
      0,
      16,
    );
    if (!rooms.has(name)) rooms.set(name, new Room(name));
    return rooms.get(name)!;
  }

  server.upgrade('GET /v1/remote/desktop', (call, request, connection, head) => {
    if (relay.down) refuse(503, 'the relay is down');
    const room = roomOfDesktop(call);
    sockets.handleUpgrade(request, connection, head, (socket) => {
      socket.on('error', (error) => server.violation(`relay: ${error.message}`));
      socket.on('message', (text, binary) => {
        try {
          must(!binary, 'a binary message');
          room.hearDesktop(String(text));
        } catch (error) {
          server.violation(`relay: ${String(error)}`);
        }
      });
      room.seatDesktop(socket);
    });
  });

  server.upgrade('GET /v1/remote/phone', ({ query }, request, connection, head) => {
    const id = query.get('id') ?? '';
    must(ID.test(id), 'bad phone id');
    const room = rooms.get(query.get('room') ?? '') ?? refuse(404, 'no such room');
    room.admit(id, query.get('ticket'));
    sockets.handleUpgrade(request, connection, head, (socket) => room.seatPhone(id, socket));
  });

  const relay = {
    rooms,
    /** While set, a desktop is turned away as it connects. */
    down: false,
    /** Cuts every connection and forgets the tickets. Pairings are kept, as on a relay's disk. */
    restart() {
      for (const room of rooms.values()) room.tickets.clear();
      for (const socket of sockets.clients) socket.terminate();
    },
  };
  return relay;
}
