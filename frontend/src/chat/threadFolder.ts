import { createContext } from 'react';

/** The folder of the thread on screen, against which relative paths are read. */
export const ThreadFolder = createContext('');
