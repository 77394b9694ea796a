// The account server of scripts/run, and how to sign in at it.
import { driveAccount, signedOutHome } from '../harness/account.ts';
import type { Home } from '../harness/home.ts';

export async function setUpAccount(home: Home) {
  const { server } = await signedOutHome({ home, settings: { auto_connect: true } });
  const user = server.addUser();
  const inviter = server.addUser();
  server.mail.onSent = (email, code) => console.log(`The code for ${email} is ${code}.`);

  /** Comes last, when the other stand-ins have made their additions to the profile. */
  async function offerSignIn(atOnce: boolean) {
    if (atOnce) await driveAccount(home, 'import', server.accessCode(user));
    console.log(
      `Sign in with any e-mail address (its code is printed here; ${inviter.inviteCode} is a valid`,
    );
    console.log(`invite code), or press 用激活码登录 and paste:\n\n${server.accessCode(user)}\n`);
  }

  return { server, offerSignIn };
}
