// A speech model of 12 KB in the shape of SenseVoice, for the real library to run. It hears nothing in
// silence and one "你好" in each burst of noise: that checks the path of a dictation, not recognition.

const TOKENS = ['<unk>', '你好', '<|zh|>', '<|tag|>'];
const [WORD, LANGUAGE, TAG] = [1, 2, 3];
/** Seven frames of 80 bands. */
const FEATURES = 560;

const METADATA = {
  model_type: 'sense_voice_ctc',
  vocab_size: TOKENS.length,
  lfr_window_size: 7,
  lfr_window_shift: 6,
  normalize_samples: 0,
  with_itn: 14,
  without_itn: 15,
  lang_auto: 0,
  lang_zh: 3,
  lang_en: 4,
  lang_yue: 7,
  lang_ja: 11,
  lang_ko: 12,
  neg_mean: Array(FEATURES).fill(0),
  inv_stddev: Array(FEATURES).fill(1),
};

// An ONNX file is a protocol buffer: numbered fields that hold a number or further bytes.

const varint = (value: number): number[] =>
  value < 128 ? [value] : [(value & 127) | 128, ...varint(value >> 7)];

function field(number: number, ...parts: [number] | (string | Uint8Array)[]): Buffer {
  if (typeof parts[0] === 'number') return Buffer.from([...varint(number << 3), ...varint(parts[0])]);
  const content = Buffer.concat(parts.map((part) => Buffer.from(part as string)));
  return Buffer.concat([Buffer.from([...varint((number << 3) | 2), ...varint(content.length)]), content]);
}

const [FLOAT, INT32] = [1, 6];

function port(number: number, name: string, type: number, shape: (string | number)[]) {
  const sizes = shape.map((size) => field(1, typeof size === 'string' ? field(2, size) : field(1, size)));
  return field(number, field(1, name), field(2, field(1, field(1, type), field(2, ...sizes))));
}
const input = port.bind(null, 11);
const output = port.bind(null, 12);

function constant(name: string, shape: number[], values: number[]) {
  const bytes = new Uint8Array(Float32Array.from(values).buffer);
  return field(5, ...shape.map((size) => field(1, size)), field(2, FLOAT), field(8, name), field(9, bytes));
}

const operation = (kind: string, from: string[], to: string, ...attributes: Buffer[]) =>
  field(1, ...from.map((name) => field(1, name)), field(2, to), field(4, kind), ...attributes);

const scoreFor = (token: number, score: number) => TOKENS.map((_, index) => (index === token ? score : 0));

function graph() {
  // The word's score is the mean of the bands' log energies, which is below zero in silence.
  const weights = Array.from({ length: FEATURES }, () => scoreFor(WORD, 1 / FEATURES)).flat();
  // The library takes the first four tokens for language, emotion, event and style, and drops them.
  const prompt = [LANGUAGE, TAG, LANGUAGE, TAG];
  const alongTime = field(5, field(1, 'axis'), field(3, 1), field(20, 2));
  return field(
    7,
    operation('MatMul', ['x', 'weights'], 'scores'),
    operation('Concat', ['prompt', 'scores'], 'logits', alongTime),
    field(2, 'loudness'),
    constant('weights', [FEATURES, TOKENS.length], weights),
    constant(
      'prompt',
      [1, prompt.length, TOKENS.length],
      prompt.flatMap((token) => scoreFor(token, 1)),
    ),
    input('x', FLOAT, ['N', 'T', FEATURES]),
    ...['x_length', 'language', 'text_norm'].map((name) => input(name, INT32, ['N'])),
    output('logits', FLOAT, ['N', 'U', TOKENS.length]),
  );
}

export function tinyModel(): Buffer {
  const [formatVersion, operatorSet] = [field(1, 8), field(8, field(2, 13))];
  const metadata = Object.entries(METADATA).map(([key, value]) =>
    field(14, field(1, key), field(2, String(value))),
  );
  return Buffer.concat([formatVersion, graph(), operatorSet, ...metadata]);
}

export const tinyTokens = () => Buffer.from(TOKENS.map((token, index) => `${token} ${index}\n`).join(''));
