import type { Locator } from 'playwright-core';

/**
 * Test servers run without virus signatures, so every uploaded file is "not scanned" and a
 * release of it waits for the explicit confirmation that goes into the audit trail. On a
 * machine with signatures the box is not offered and there is nothing to confirm.
 */
export async function confirmUnscannedRelease(scope: Locator): Promise<void> {
  const confirm = scope.getByRole('checkbox', { name: /were not scanned for viruses/ });
  if ((await confirm.count()) > 0) await confirm.check();
}
