import { useMemo } from 'react';
import { qrOutline } from '../lib/qr';

const QUIET_ZONE = 4;

/** Dark on white whatever surrounds it, since that is what cameras read. */
export function QrCode({ text, size, label }: { text: string; size: number; label: string }) {
  const { side, path } = useMemo(() => qrOutline(text, QUIET_ZONE), [text]);
  return (
    <svg role="img" aria-label={label} width={size} height={size} viewBox={`0 0 ${side} ${side}`}>
      <rect width={side} height={side} fill="#fff" />
      <path d={path} fill="#111" />
    </svg>
  );
}
