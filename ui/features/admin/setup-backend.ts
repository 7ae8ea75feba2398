/** Backend calls of the guided setup. */
import { listAll } from '../../shared/data/list-all';
import { model, mutation } from '../../shared/data/client';
import { throwOnErrors } from '../../shared/data/errors';
import { invalidateTenant, loadTenant } from '../../shared/data/tenant-context';
import type { SetupFacts } from '../../domain/setup-progress';

export interface SetupRecord {
  tenantId: string | null;
  progress: unknown;
  facts: SetupFacts;
}

export async function loadSetup(): Promise<SetupRecord> {
  const [tenant, departments, members, records] = await Promise.all([
    loadTenant(),
    listAll((o) => model('Department').list({ ...o, selectionSet: ['id'] as const })),
    listAll((o) => model('Membership').list({ ...o, selectionSet: ['id'] as const })),
    listAll((o) => model('DeptRecord').list({ ...o, selectionSet: ['id'] as const })),
  ]);
  return {
    tenantId: tenant?.id ?? null,
    progress: tenant?.setupProgressJson ?? null,
    facts: {
      departments: departments.length,
      members: members.length,
      inventoryEntries: records.length,
      custodyMode: tenant?.custodyMode ?? null,
      portalSlug: tenant?.slug ?? null,
    },
  };
}

export async function saveSetupProgress(tenantId: string, progressJson: string): Promise<void> {
  const answer = await model('Tenant').update({ id: tenantId, setupProgressJson: progressJson });
  throwOnErrors(answer.errors, 'Could not save your progress.');
  invalidateTenant();
}

export async function sendSetupTestReminder(): Promise<void> {
  const answer = await mutation('sendTestReminder')({});
  throwOnErrors(answer.errors, 'Could not send the test reminder. Try again in a moment.');
}
