// Share codes as people type and paste them.

/** Without the characters that are easily mistaken for one another. */
const CHARACTER = '[23456789ABCDEFGHJKMNPQRSTVWXYZ]';
const WHOLE_CODE = new RegExp(`^${CHARACTER}{6}$`);

export const CODE_LENGTH = 6;

const standingAlone = (pattern: string) => new RegExp(`(?<![A-Z0-9])${pattern}(?![A-Z0-9])`, 'g');

/** Where a code may stand in a text, the surest place first. */
const PLACES = [
  standingAlone(`${CHARACTER}{3}-${CHARACTER}{3}`),
  /[#=][A-Z0-9-]{6,7}(?![A-Z0-9])/g,
  /^.*$/gs,
  standingAlone(`${CHARACTER}{6}`),
];

/** An input method may hand over full-width letters. */
const upperCase = (text: string) => text.normalize('NFKC').toUpperCase();

export const lettersAndDigits = (text: string) => upperCase(text).replace(/[^A-Z0-9]/g, '');

export const isCodeCharacter = (character: string) => new RegExp(CHARACTER).test(character);

/** The six characters of the code in a message, a link or a bare code. */
export const findShareCode = (text: string) =>
  PLACES.flatMap((place) => upperCase(text).match(place) ?? [])
    .map(lettersAndDigits)
    .find((candidate) => WHOLE_CODE.test(candidate));

/** "7K2-QMX". */
export const shownCode = (code: string) => lettersAndDigits(code).replace(/^.{3}/, '$&-');
