import { native, type Settings } from '../bridge';
import { createQueue } from './queue';

const inOrder = createQueue();

/**
 * Stores a change and answers what was really stored. The command takes the whole object, so it is
 * read afresh first, and changes wait for one another: none undoes what another has stored.
 */
export function changeSettings(fields: Partial<Settings>): Promise<Settings> {
  return inOrder(async () => {
    await native.setSettings({ ...(await native.getSettings()), ...fields });
    return native.getSettings();
  });
}
