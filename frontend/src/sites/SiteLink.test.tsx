// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, test } from 'vitest';
import { ShareLink } from './SiteLink';

afterEach(cleanup);

test('the QR code of a link is drawn once asked for, and folds away again', async () => {
  render(<ShareLink url="https://demo.sites.example/" />);
  expect(screen.queryByRole('img', { name: '网页的二维码' })).toBeNull();
  fireEvent.click(screen.getByRole('button', { name: '二维码' }));
  const code = await screen.findByRole('img', { name: '网页的二维码' });
  expect(code.querySelector('path')!.getAttribute('d')).toMatch(/^M\d+ \d+h1v1h-1z/);
  fireEvent.click(screen.getByRole('button', { name: '收起二维码' }));
  expect(screen.queryByRole('img', { name: '网页的二维码' })).toBeNull();
});
