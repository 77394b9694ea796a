// Asking for the pairing dialog from anywhere in the main window.
import { createStore } from '../lib/store';

export const pairingWanted = createStore(false);
/** While a pairing dialog is on the screen, it is the one that shows a phone's request. */
export const pairingMounted = createStore(false);

export const openPairing = () => pairingWanted.set(true);
