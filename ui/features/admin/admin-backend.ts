/**
 * The administration controller's reads and writes: every list read in full,
 * and one call per action, each failing with the first error message or a
 * short fallback phrase.
 */
import { listAll } from '../../shared/data/list-all';
import { model, mutation } from '../../shared/data/client';
import {
  readCalendarChange,
  type CalendarChangeAnswer,
  type CalendarPayload,
} from './domain/calendar-change';
import { readInviteReply, type InviteReply } from './domain/invite-reply';
import { loadTenant, type TenantRecord } from '../../shared/data/tenant-context';
import { OPEN_ITEM_FIELDS, type OpenItemSource } from '../../domain/open-items';
import { throwOnErrors } from '../../shared/data/errors';

export interface MemberRow {
  id: string;
  userId: string;
  email: string;
  displayName: string | null;
  roles: string[];
  deptScope: string[];
  status: string;
  emailNotifications: boolean;
  morningDigest: boolean;
}

export interface DeviceRow {
  id: string;
  label: string;
  registeredBy: string;
  lastSeen: string | null;
  revoked: boolean;
}

export interface TenantCalendar {
  closureDays: string[];
  businessHoursOpen: string;
  businessHoursClose: string;
  timezone: string;
}

const texts = (list: readonly (string | null)[] | null | undefined): string[] =>
  (list ?? []).filter((x): x is string => typeof x === 'string');

export async function loadMembers(): Promise<MemberRow[]> {
  const rows = await listAll((o) => model('Membership').list(o));
  return rows
    .map((m) => ({
      id: m.id,
      userId: m.userId,
      email: m.email ?? '',
      displayName: m.displayName ?? null,
      roles: texts(m.roles),
      deptScope: texts(m.deptScope),
      status: m.status ?? 'active',
      emailNotifications: m.emailNotifications !== false,
      morningDigest: m.morningDigest === true,
    }))
    .sort((a, b) => a.email.localeCompare(b.email));
}

export async function loadDevices(): Promise<DeviceRow[]> {
  const rows = await listAll((o) => model('Device').list(o));
  const mapped = rows.map((d) => ({
    id: d.id,
    label: d.label ?? '(unnamed)',
    registeredBy: d.registeredBy ?? '',
    lastSeen: d.lastSeen ?? null,
    revoked: d.revoked === true,
  }));
  return mapped.sort(
    (a, b) =>
      Number(a.revoked) - Number(b.revoked) || (b.lastSeen ?? '').localeCompare(a.lastSeen ?? ''),
  );
}

export async function loadCalendar(): Promise<TenantCalendar> {
  const tenants = await listAll((o) => model('Tenant').list(o));
  const t = tenants[0];
  return {
    closureDays: texts(t?.closureDays).sort(),
    businessHoursOpen: t?.businessHoursOpen ?? '',
    businessHoursClose: t?.businessHoursClose ?? '',
    timezone: t?.timezone ?? '',
  };
}

export async function inviteUser(args: {
  email: string;
  displayName?: string;
  roles: string[];
  deptScope: string[];
  resend?: boolean;
}): Promise<InviteReply> {
  const answer = await mutation('inviteUser')(args);
  throwOnErrors(answer.errors, args.resend ? 'resend failed' : 'invite failed');
  return readInviteReply(answer.data);
}

export async function setMemberStatus(membershipId: string, status: string): Promise<void> {
  const answer = await mutation('setMembership')({ membershipId, status });
  throwOnErrors(answer.errors, 'update failed');
}

export async function revokeDevice(deviceId: string): Promise<void> {
  const answer = await mutation('revokeDevice')({ deviceId });
  throwOnErrors(answer.errors, 'revoke failed');
}

export async function changeCalendar(
  payload: CalendarPayload,
  preview: boolean,
): Promise<CalendarChangeAnswer> {
  const answer = await mutation('updateBusinessCalendar')({ ...payload, preview });
  throwOnErrors(answer.errors, 'calendar update failed');
  return readCalendarChange(answer.data);
}

export interface DepartmentRow {
  id: string;
  name: string;
  slug: string;
  intakeEmail: string | null;
}

export interface InventoryRow {
  id: string;
  deptId: string;
  name: string;
  system: string | null;
  retention: string | null;
  keywords: string[];
}

export async function loadDepartments(): Promise<DepartmentRow[]> {
  const rows = await listAll((o) => model('Department').list(o));
  return rows
    .map((d) => ({
      id: d.id,
      name: d.name,
      slug: d.slug ?? '',
      intakeEmail: d.intakeEmail ?? null,
    }))
    .sort((a, b) => a.name.localeCompare(b.name));
}

export async function loadInventory(): Promise<InventoryRow[]> {
  const rows = await listAll((o) => model('DeptRecord').list(o));
  return rows
    .map((r) => ({
      id: r.id,
      deptId: r.deptId,
      name: r.name,
      system: r.system ?? null,
      retention: r.retention ?? null,
      keywords: texts(r.keywords),
    }))
    .sort((a, b) => a.name.localeCompare(b.name));
}

/** The agency's id, from its one visible Tenant record. */
export async function ownTenantId(): Promise<string> {
  const tenants = await listAll((o) => model('Tenant').list(o));
  const id = tenants[0]?.id;
  if (!id) throw new Error('no tenant on session');
  return id;
}

export async function submitDepartment(name: string, slug: string): Promise<void> {
  const answer = await mutation('submitDepartment')({ name, slug });
  throwOnErrors(answer.errors, 'create failed');
}

export async function updateDepartment(row: DepartmentRow): Promise<void> {
  const answer = await model('Department').update({
    id: row.id,
    name: row.name,
    slug: row.slug,
    intakeEmail: row.intakeEmail,
  });
  throwOnErrors(answer.errors, 'update failed');
}

export async function countWorkOrders(deptId: string): Promise<number> {
  const rows = await listAll((o) =>
    model('WorkOrder').list({
      ...o,
      filter: { deptId: { eq: deptId } },
      selectionSet: ['id'] as const,
    }),
  );
  return rows.length;
}

export async function deleteDepartment(id: string): Promise<void> {
  const answer = await model('Department').delete({ id });
  throwOnErrors(answer.errors, 'delete failed');
}

export async function createInventoryEntry(
  tenantId: string,
  entry: { deptId: string; name: string; system: string; retention: string; keywords: string[] },
): Promise<void> {
  const answer = await model('DeptRecord').create({
    tenantId,
    deptId: entry.deptId,
    name: entry.name,
    ...(entry.system.trim() ? { system: entry.system.trim() } : {}),
    ...(entry.retention.trim() ? { retention: entry.retention.trim() } : {}),
    keywords: entry.keywords,
  });
  throwOnErrors(answer.errors, 'create failed');
}

export async function deleteInventoryEntry(id: string): Promise<void> {
  const answer = await model('DeptRecord').delete({ id });
  throwOnErrors(answer.errors, 'delete failed');
}

/** The agency's Tenant record as stored, for the policy draft. */
export async function loadTenantRecord(): Promise<Record<string, unknown>> {
  const tenants = await listAll((o) => model('Tenant').list(o));
  const t = tenants[0];
  if (!t) throw new Error('no tenant on session');
  return { ...t };
}

export async function saveTenantPolicy(payload: Record<string, unknown>): Promise<void> {
  const answer = await model('Tenant').update(payload as { id: string });
  throwOnErrors(answer.errors, 'update failed');
}

export interface CoverageRow {
  id: string;
  userId: string;
  designeeUserId: string;
  fromDate: string;
  toDate: string;
}

export async function loadCoverage(): Promise<CoverageRow[]> {
  const rows = await listAll((o) => model('CoverageRule').list(o));
  return rows
    .map((r) => ({
      id: r.id,
      userId: r.userId,
      designeeUserId: r.designeeUserId,
      fromDate: r.fromDate ?? '',
      toDate: r.toDate ?? '',
    }))
    .sort((a, b) => a.fromDate.localeCompare(b.fromDate));
}

export async function createCoverage(tenantId: string, rule: Omit<CoverageRow, 'id'>) {
  const answer = await model('CoverageRule').create({ tenantId, ...rule });
  throwOnErrors(answer.errors, 'create failed');
}

export async function deleteCoverage(id: string) {
  const answer = await model('CoverageRule').delete({ id });
  throwOnErrors(answer.errors, 'delete failed');
}

/** Every request with the fields the open-items list reads, and the agency's calendar record. */
export async function loadOpenItemSources(): Promise<{
  requests: OpenItemSource[];
  tenant: TenantRecord | null;
}> {
  const [requests, tenant] = await Promise.all([
    listAll((o) => model('Request').list({ ...o, selectionSet: OPEN_ITEM_FIELDS })),
    loadTenant(),
  ]);
  return { requests, tenant };
}
