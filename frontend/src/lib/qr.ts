import qrcode from 'qrcode-generator';

/** A QR code in units of one module: its side, and an SVG path with a square for each dark one. */
export function qrOutline(text: string, quietZone: number): { side: number; path: string } {
  const code = qrcode(0, 'M');
  // The generator takes one byte from each character, so it is given the UTF-8 bytes as characters.
  code.addData(String.fromCharCode(...new TextEncoder().encode(text)));
  code.make();
  const count = code.getModuleCount();
  let path = '';
  for (let row = 0; row < count; row++) {
    for (let column = 0; column < count; column++) {
      if (code.isDark(row, column)) path += `M${column + quietZone} ${row + quietZone}h1v1h-1z`;
    }
  }
  return { side: count + 2 * quietZone, path };
}
