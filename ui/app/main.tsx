import { createRoot } from 'react-dom/client';
import '@fontsource/inter/400.css';
import '@fontsource/inter/600.css';
import '@fontsource/newsreader/500.css';
import '@fontsource/newsreader/600.css';
import '@fontsource/ibm-plex-mono/400.css';
import '@fontsource/ibm-plex-mono/500.css';
import '../shared/styles/app.css';
import { App } from './app';
import { startUp } from './entry/start-up';

const rootElement = document.getElementById('root');
if (!rootElement) {
  throw new Error('root element missing');
}

try {
  const { bridge, backendConfigured } = startUp();
  createRoot(rootElement).render(<App bridge={bridge} backendConfigured={backendConfigured} />);
} catch (error) {
  console.error('[startup]', error);
  rootElement.innerHTML =
    '<main class="startup-failed" role="alert"><h1>Tavrimo cannot start</h1><p>The built-in statute pack failed its checks. Contact support.</p></main>';
}
