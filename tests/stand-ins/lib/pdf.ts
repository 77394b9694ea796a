// Small PDF files for tests.

const WIDTH = 260;
const HEIGHT = 130;

/** Not embedded, as in many Chinese documents: a reader needs its character maps to draw anything. */
const FONT = `<< /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding /UniGB-UCS2-H /DescendantFonts [
  << /Type /Font /Subtype /CIDFontType0 /BaseFont /STSong-Light
     /CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement 4 >>
     /FontDescriptor << /Type /FontDescriptor /FontName /STSong-Light /Flags 6 /FontBBox [0 -200 1000 900]
       /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 880 /StemV 90 >> >> ] >>`;

function pageObjects(text: string, firstNumber: number): string[] {
  const drawing = `BT /F 100 Tf 30 30 Td <${Buffer.from(text, 'utf16le').swap16().toString('hex')}> Tj ET`;
  return [
    `<< /Type /Page /Parent 2 0 R /Resources << /Font << /F 3 0 R >> >> /Contents ${firstNumber + 1} 0 R >>`,
    `<< /Length ${drawing.length} >>\nstream\n${drawing}\nendstream`,
  ];
}

/** Each page is twice as wide as high, and has room for two large characters, one in each half. */
export function pdf(...pages: string[]): Buffer {
  const numberOf = (page: number) => 4 + 2 * page;
  const kids = pages.map((_, page) => `${numberOf(page)} 0 R`).join(' ');
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    `<< /Type /Pages /MediaBox [0 0 ${WIDTH} ${HEIGHT}] /Count ${pages.length} /Kids [${kids}] >>`,
    FONT,
    ...pages.flatMap((text, page) => pageObjects(text, numberOf(page))),
  ];
  let body = '%PDF-1.4\n';
  let table = `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  objects.forEach((object, index) => {
    table += `${String(body.length).padStart(10, '0')} 00000 n \n`;
    body += `${index + 1} 0 obj\n${object}\nendobj\n`;
  });
  const trailer = `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${body.length}\n%%EOF\n`;
  return Buffer.from(body + table + trailer);
}
