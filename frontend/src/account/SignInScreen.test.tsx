// @vitest-environment jsdom
import { act, fireEvent, render, screen } from '@testing-library/react';
import { expect, test } from 'vitest';
import { fakeShell } from '../bridge/testing';
import { SignInScreen } from './SignInScreen';

test('a wrong address is told under the address, before the invite code', async () => {
  fakeShell();
  render(<SignInScreen />);
  fireEvent.input(screen.getByLabelText('邮箱'), { target: { value: 'me@' } });
  await act(async () => fireEvent.click(screen.getByRole('button', { name: '发送验证码' })));
  const [email, complaint, invite] = [
    screen.getByLabelText('邮箱'),
    screen.getByRole('alert'),
    screen.getByLabelText('邀请码'),
  ];
  expect(complaint.textContent).toBe('邮箱格式不对');
  expect(email.compareDocumentPosition(complaint) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
  expect(complaint.compareDocumentPosition(invite) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
});
