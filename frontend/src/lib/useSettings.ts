import { useEffect, useState } from 'react';
import { native, type Settings } from '../bridge';
import { changeSettings } from './settings';
import { toastError } from './toast';

/**
 * The settings for a page (null until read) and the way to change them. A change shows at once, and
 * is then replaced by what was really stored, or taken back when storing failed.
 */
export function useSettings(): [Settings | null, (fields: Partial<Settings>) => Promise<void>] {
  const [stored, setStored] = useState<Settings | null>(null);
  const [pending, setPending] = useState<Partial<Settings>[]>([]);

  useEffect(() => {
    native.getSettings().then(setStored, toastError);
  }, []);

  async function update(fields: Partial<Settings>) {
    setPending((changes) => [...changes, fields]);
    await changeSettings(fields).then(setStored, toastError);
    setPending((changes) => changes.filter((change) => change !== fields));
  }

  return [stored && Object.assign({}, stored, ...pending), update];
}
