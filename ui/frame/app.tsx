import { productName } from '../domain/product';

/** The shell root. Later work replaces the placeholder with entry routing. */
export function App() {
  return (
    <main className="app-root" aria-labelledby="app-title">
      <h1 id="app-title">{productName}</h1>
      <p>Records requests, deadlines and releases for your agency.</p>
    </main>
  );
}
