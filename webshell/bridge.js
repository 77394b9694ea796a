// The page's half of the bridge (bridge.h has the wire format). It is called with the window's label
// and the commands that the window asks at once, before the page's own scripts run.
(function (label, askedAtStart) {
  const transport = window.__zelvikTransport;
  const pending = new Map();
  const listeners = new Map();
  // The last marked answer of each command: the native side sends only "same" while it stays so.
  const kept = new Map();
  // A late answer to the page before a reload must not match a call of this one.
  let lastId = Math.floor(Math.random() * 2 ** 40);

  // Half of a surrogate pair, as cutting a text may leave, has no UTF-8 form.
  const wellFormed = (json) =>
    json.includes('\\ud') ? json.replace(/\\\\|\\ud[89a-f]../g, (found) => (found === '\\\\' ? found : '\ufffd')) : json;

  function invoke(command, args) {
    const json = wellFormed(JSON.stringify(args ?? {}));
    const early = json === '{}' && asked.get(command);
    if (early) {
      asked.delete(command);
      return early;
    }
    return new Promise((resolve, reject) => {
      const mark = kept.get(command)?.mark;
      pending.set(++lastId, { command, resolve, reject });
      transport.post(`${mark === undefined ? lastId : `${lastId} ${mark}`}\n${command}\n${json}`);
    });
  }

  // Answered while the page's script is still on its way: the page's first call of each, with no
  // arguments or an empty set of them, takes that answer. One that nobody takes must not be reported as unhandled.
  const asked = new Map();
  for (const command of askedAtStart) {
    const answer = invoke(command);
    answer.catch(() => {});
    asked.set(command, answer);
  }

  async function listen(event, handler) {
    const entry = { handler };
    listeners.set(event, (listeners.get(event) ?? new Set()).add(entry));
    await invoke('shell:listen', { event });
    return () => void listeners.get(event).delete(entry);
  }

  function deliver(event, payload) {
    for (const { handler } of [...(listeners.get(event) ?? [])]) {
      try {
        handler(payload);
      } catch (error) {
        reportError(error);
      }
    }
  }

  // Each caller gets an answer of its own, which it may change; JSON.parse makes one quicker than a clone.
  function settle({ command, resolve, reject }, kind, value, mark) {
    if (kind === 'reject') return reject(value);
    if (kind === 'resolve') {
      if (mark !== undefined) kept.set(command, { mark, json: JSON.stringify(value) });
      return resolve(value);
    }
    const held = kept.get(command);
    if (held?.mark === value) resolve(JSON.parse(held.json));
    else reject(`the answer of ${command} was lost`);
  }

  transport.receive = (batch) => {
    for (const [kind, key, value, mark] of batch) {
      if (kind === 'event') deliver(key, value);
      else {
        const call = pending.get(key);
        pending.delete(key);
        if (call) settle(call, kind, value, mark);
      }
    }
  };

  window.__ZELVIK__ = Object.freeze({
    invoke,
    listen,
    emit: (event, payload = null) => invoke('shell:emit', { event, payload }),
    emitTo: (target, event, payload = null) => invoke('shell:emit', { target, event, payload }),
    window: { label, requestAttention: () => invoke('shell:request_attention') },
    path: { homeDir: () => invoke('shell:home_dir') },
  });
})
