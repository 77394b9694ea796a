import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './ui/tokens.css';
import { preparePage } from './app/page';
import { MainWindow } from './app/MainWindow';

preparePage();
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <MainWindow />
  </StrictMode>,
);
