// Finding an invite code in whatever was typed or pasted.

const IN_LINK = /\/i(?:\.html)?(?:\?c=|#)(\d{6})(?!\d)/i;
const IN_MESSAGE = /邀请码\s*[:：]?\s*(\d{3}[ -]?\d{3})(?!\d)/;

const withoutSeparators = (text: string) => text.trim().replace(/[ -]/g, '');

function bareCode(text = ''): string | null {
  const digits = withoutSeparators(text);
  return /^[1-9]\d{5}$/.test(digits) ? digits : null;
}

export function readInviteCode(text: string): string | null {
  return bareCode(text) ?? bareCode(IN_LINK.exec(text)?.[1]) ?? bareCode(IN_MESSAGE.exec(text)?.[1]);
}

/** True when the text holds no code and more typing cannot make it one. */
export function isNoInviteCode(text: string): boolean {
  return readInviteCode(text) === null && !/^\d{0,5}$/.test(withoutSeparators(text));
}

export function boundInviterText(reward: string[] | undefined): string {
  return reward?.length ? `已绑定邀请人，送你 ${reward.join('、')}` : '已绑定邀请人';
}
