// Benchmark: signing in to the first screen, for every demo role. From pressing "Sign in" to the
// role's first screen holding its data: the dashboard for the desk roles, the department
// workspace for responders, the appeals queue for the appeals officer. Fresh browser context per
// run, so every run pays the interface's first load. Prints its figures; never fails on a time
// (target: under 1.5 s each).
import { afterAll, beforeAll, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { E2E_DEMO_PASSWORD, startBackend, type RunningBackend } from '../e2e/support/backend';
import { launchBrowser } from '../e2e/support/browser';
import { benchLine } from './bench-line';

const REPEATS = 3;
const TARGET_MS = 1500;

type FirstScreen = 'dashboard' | 'respond' | 'appeals';

const ROLES: readonly { role: string; email: string; screen: FirstScreen }[] = [
  { role: 'tenant-admin', email: 'admin@millbrook.example', screen: 'dashboard' },
  { role: 'rao', email: 'rao@millbrook.example', screen: 'dashboard' },
  { role: 'intake-clerk', email: 'clerk@millbrook.example', screen: 'dashboard' },
  { role: 'reviewer', email: 'reviewer@millbrook.example', screen: 'dashboard' },
  { role: 'dept-responder', email: 'police@millbrook.example', screen: 'respond' },
  { role: 'appeals-officer', email: 'appeals@millbrook.example', screen: 'appeals' },
  { role: 'supervisor', email: 'supervisor@millbrook.example', screen: 'dashboard' },
  { role: 'auditor', email: 'auditor@millbrook.example', screen: 'dashboard' },
];

let backend: RunningBackend | undefined;
let baseUrl = '';
let browser: Browser;
let closeBrowser: (() => Promise<void>) | undefined;

beforeAll(async () => {
  if (process.env.TAVRIMO_BENCH_BASE_URL) {
    baseUrl = process.env.TAVRIMO_BENCH_BASE_URL;
  } else {
    backend = await startBackend();
    baseUrl = backend.baseUrl;
  }
  ({ browser, close: closeBrowser } = await launchBrowser());
});

afterAll(async () => {
  await closeBrowser?.();
  await backend?.stop();
});

/** Waits until the first screen shows its data (not its loading state). */
async function firstScreenShown(page: Page, screen: FirstScreen): Promise<void> {
  const ready = {
    dashboard: '.dashboard[aria-busy="false"]',
    respond: '.respond[aria-busy="false"]',
    appeals: '.page:has(h1:text-is("Appeals")):not(:has([role="status"]:text("Loading appeals")))',
  }[screen];
  await page.locator(ready).first().waitFor({ timeout: 60_000 });
}

async function oneSignIn(email: string, screen: FirstScreen): Promise<number> {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  try {
    await page.goto(`${baseUrl}/dashboard`);
    await page
      .getByLabel(/^(Email|Username)/)
      .first()
      .fill(email);
    await page
      .getByLabel(/^Password/)
      .first()
      .fill(E2E_DEMO_PASSWORD);
    const started = Date.now();
    await page.getByRole('button', { name: /^Sign in$/ }).click();
    await firstScreenShown(page, screen);
    return Date.now() - started;
  } finally {
    await context.close();
  }
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? Number.NaN;
}

it('signs every demo role in to its first screen', async () => {
  for (const { role, email, screen } of ROLES) {
    const runs: number[] = [];
    for (let i = 0; i < REPEATS; i++) runs.push(await oneSignIn(email, screen));
    console.log(
      `[bench:sign-in] ${role} → ${screen}: median ${median(runs)} ms (runs: ${runs.join(', ')} ms)`,
    );
    console.log(benchLine(`sign-in.${role}`, median(runs), 'ms', `<${TARGET_MS}`));
  }
});
