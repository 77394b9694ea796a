// Model ids and reasoning efforts as the user reads them.

function nameParts(id: string) {
  const [, version, words] = /^gpt-(\d[\d.]*)(?:-(.+))?$/.exec(id) ?? [];
  const capitalised = words?.split('-').map((word) => word.replace(/^[a-z]/, (first) => first.toUpperCase()));
  return { version, words: capitalised?.join(' ') };
}

/** "gpt-6.1-sol" reads "GPT-6.1 Sol"; ids of other forms stay as they are. */
export function modelName(id: string): string {
  const { version, words } = nameParts(id);
  return version ? `GPT-${version}${words ? ` ${words}` : ''}` : id;
}

/** "6.1 Sol". */
export function shortModelName(id: string): string {
  const { version, words } = nameParts(id);
  return words ? `${version} ${words}` : modelName(id);
}

/** From the least thinking to the most. */
const EFFORTS: { id: string; label: string; hint?: string }[] = [
  { id: 'none', label: '无', hint: '不思考，最快' },
  { id: 'minimal', label: '最低', hint: '几乎不思考，很快' },
  { id: 'low', label: '低' },
  { id: 'medium', label: '中', hint: '日常的活够用' },
  { id: 'high', label: '高', hint: '想得更仔细，慢一些' },
  { id: 'xhigh', label: '极高' },
  { id: 'max', label: '最高' },
  { id: 'ultra', label: '极限' },
];

export const effortTexts = (id: string) => EFFORTS.find((effort) => effort.id === id) ?? { id, label: id };

/** The stops of the slider: the offered efforts, with the current one in its place among them. */
export function effortStops(offered: string[], current: string): string[] {
  if (offered.includes(current)) return offered;
  const rank = (id: string) => EFFORTS.findIndex((effort) => effort.id === id);
  const next = offered.findIndex((id) => rank(id) > rank(current));
  return offered.toSpliced(next < 0 ? offered.length : next, 0, current);
}
