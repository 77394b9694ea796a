import { useEffect } from 'react';
import { pollStatus } from '../lib/status';
import { Toast } from '../ui/Toast';
import { Workspace } from './Workspace';

/** The root of the main window: polls the status and chooses the screen. */
export function MainWindow() {
  useEffect(pollStatus, []);
  return (
    <>
      <Workspace />
      <Toast />
    </>
  );
}
