"""Makes the Linux host's interface fonts hold only the forms that Simplified Chinese text draws, and checks
that they draw what the system font's faces draw. Run by scripts/ui-fonts:

  ui-fonts.py cut <face> <output>              the face, cut down to its Simplified Chinese forms
  ui-fonts.py check <face> <cut> <text file>... fails when the cut face draws any line otherwise

The system font holds the forms of five languages for the same characters, and its `locl` feature picks
them by the language of the text. The interface is in Simplified Chinese, so every language system of the
cut face takes the features of the Simplified Chinese one, and the other languages' forms go with their
lookups. Its own `locl` lookup stays, as no one form of the straight quotes and the em dash can stand in
the character map: they take their Chinese forms beside letters, and keep their plain ones in a run of
punctuation alone, such as a lone "—" in a table, which is shaped without a script (the web view shapes
the em dash apart from its neighbours, and so draws it plain between letters too). The vertical features
go as well, as the interface sets no text upright.
"""

import hashlib
import re
import subprocess
import sys
import tempfile

from fontTools import subset
from fontTools.ttLib import TTFont

CHINESE = 'ZHS '
# The language that the page gives its text (`lang="zh-CN"`), as the check shapes it, and the others whose
# forms the system font holds.
LANGUAGE = 'zh-Hans'
OTHER_LANGUAGES = ['ja', 'ko', 'zh-Hant', 'zh-HK']
# Features that only vertical text applies, with the tables of its metrics.
VERTICAL_FEATURES = {'vert', 'vrt2', 'vrtr', 'valt', 'vhal', 'vkna', 'vkrn', 'vpal', 'vjmo'}
VERTICAL_TABLES = ['vhea', 'vmtx', 'VORG']
# How the check names the scripts that it shapes a line as.
CONTEXTS = {None: 'in the script of its letters', 'Zyyy': 'as text of no script'}


def cut(source, output):
    font = TTFont(source, recalcTimestamp=False)
    for tag in ('GSUB', 'GPOS'):
        if tag not in font:
            continue
        table = font[tag].table
        features = table.FeatureList.FeatureRecord
        for record in table.ScriptList.ScriptRecord:
            script = record.Script
            chinese = next((r.LangSys for r in script.LangSysRecord if r.LangSysTag == CHINESE), None)
            language_system = chinese or script.DefaultLangSys
            if language_system is not None:
                language_system.FeatureIndex = [
                    index for index in language_system.FeatureIndex
                    if features[index].FeatureTag not in VERTICAL_FEATURES
                ]
                language_system.FeatureCount = len(language_system.FeatureIndex)
            script.DefaultLangSys = language_system
            script.LangSysRecord = []
            script.LangSysCount = 0
    # Cutting the face to its own characters again keeps only the glyphs and lookups that the language
    # systems above still reach.
    options = subset.Options()
    options.layout_features = ['*']
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.name_legacy = True
    options.notdef_outline = True
    options.drop_tables += VERTICAL_TABLES
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=font.getBestCmap().keys())
    subsetter.subset(font)
    font.save(output)


class Face:
    """A face as it draws: each glyph's outline with its hints, and the metrics that place its lines."""

    def __init__(self, path):
        self.path = path
        font = TTFont(path)
        self.characters = set(font.getBestCmap())
        head, hhea, os2 = font['head'], font['hhea'], font['OS/2']
        self.metrics = {
            'units per em': head.unitsPerEm,
            'ascender': hhea.ascent,
            'descender': hhea.descent,
            'line gap': hhea.lineGap,
            'typographic ascender': os2.sTypoAscender,
            'typographic descender': os2.sTypoDescender,
            'typographic line gap': os2.sTypoLineGap,
            'Windows ascent': os2.usWinAscent,
            'Windows descent': os2.usWinDescent,
            'selection': os2.fsSelection,
            'weight': os2.usWeightClass,
        }
        cff = font['CFF ']
        cff.desubroutinize()
        top = cff.cff.topDictIndex[0]
        charstrings = top.CharStrings
        self.outlines = []
        for name in font.getGlyphOrder():
            charstring = charstrings[name]
            charstring.decompile()
            private = charstring.private
            settings = sorted((key, value) for key, value in private.rawDict.items() if key != 'Subrs')
            matrix = getattr(top, 'FontMatrix', None)
            if hasattr(top, 'FDArray'):
                matrix = getattr(top.FDArray[top.FDSelect[font.getGlyphID(name)]], 'FontMatrix', matrix)
            described = repr((charstring.program, settings, matrix)).encode()
            self.outlines.append(hashlib.sha256(described).hexdigest()[:16])

    def shape(self, lines, script, language=LANGUAGE):
        """Each line as HarfBuzz draws it: its glyphs' outlines, clusters, offsets and advances."""
        with tempfile.NamedTemporaryFile('w', encoding='utf-8', suffix='.txt') as text:
            text.write(''.join(line + '\n' for line in lines))
            text.flush()
            command = ['hb-shape', f'--language={language}', '--no-glyph-names', f'--text-file={text.name}']
            if script:
                command.append(f'--script={script}')
            shaped = subprocess.run(command + [self.path], capture_output=True, check=True, text=True).stdout
        glyph = re.compile(r'(?<=[\[|])\d+')
        return glyph.sub(lambda found: self.outlines[int(found[0])], shaped).split('\n')[: len(lines)]


def scripts_of(path):
    """The ISO 15924 tags of the scripts that the face's layout tables name, Common for their default."""
    font = TTFont(path)
    tags = {'DFLT': 'Zyyy', 'hani': 'Hani', 'kana': 'Kana', 'hang': 'Hang', 'latn': 'Latn',
            'grek': 'Grek', 'cyrl': 'Cyrl'}
    found = set()
    for tag in ('GSUB', 'GPOS'):
        if tag in font:
            for record in font[tag].table.ScriptList.ScriptRecord:
                if record.ScriptTag not in tags:
                    sys.exit(f'error: {path} lays out the script {record.ScriptTag}, unknown to the check')
                found.add(tags[record.ScriptTag])
    return sorted(found)


def check(reference_path, face_path, text_paths):
    reference, face = Face(reference_path), Face(face_path)
    failures = []
    missing = reference.characters - face.characters
    if missing:
        failures.append('lacks ' + ''.join(chr(code) for code in sorted(missing)))
    for name, value in reference.metrics.items():
        if face.metrics[name] != value:
            failures.append(f'its {name} is {face.metrics[name]}, not {value}')

    texts = []
    for path in text_paths:
        with open(path, encoding='utf-8') as file:
            texts += [line.strip() for line in file if not line.isascii() and line.strip()]
    characters = [chr(code) for code in sorted(reference.characters)]
    singles = characters
    # Each character before and after every other one, and three in a row: the kerning and ligatures.
    pairs = [x + ''.join(y + x for y in characters) + x for x in characters]
    groups = [(singles + texts, [None] + scripts_of(reference_path)), (pairs, [None, 'Hani', 'Latn'])]
    compared = 0
    for lines, scripts in groups:
        for script in scripts:
            context = CONTEXTS.get(script, f'as {script} text')
            expected, drawn = reference.shape(lines, script), face.shape(lines, script)
            compared += len(lines)
            for line, want, got in zip(lines, expected, drawn):
                if want != got:
                    failures.append(f'draws {line[:40]!r} otherwise {context}')
    # The other languages' forms are gone: text in any language draws as in Simplified Chinese.
    for script in [None] + scripts_of(reference_path):
        chinese = face.shape(singles + texts, script)
        for language in OTHER_LANGUAGES:
            other = face.shape(singles + texts, script, language)
            for line, want, got in zip(singles + texts, chinese, other):
                if want != got:
                    failures.append(f'draws {line[:40]!r} in {language} otherwise than in {LANGUAGE}')
    for failure in failures[:20]:
        print(f'{face_path}: {failure}', file=sys.stderr)
    if failures:
        sys.exit(f'error: {face_path} does not draw as {reference_path} ({len(failures)} differences)')
    print(f'{face_path} draws as {reference_path}: {len(characters)} characters, {compared} lines shaped')


if __name__ == '__main__':
    if len(sys.argv) == 4 and sys.argv[1] == 'cut':
        cut(sys.argv[2], sys.argv[3])
    elif len(sys.argv) >= 5 and sys.argv[1] == 'check':
        check(sys.argv[2], sys.argv[3], sys.argv[4:])
    else:
        sys.exit(__doc__)
