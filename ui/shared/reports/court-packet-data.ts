/**
 * Gathers one request's whole record from the live lists and writes the
 * court record packet from it. Nothing is stored; any failed read fails the
 * packet, so a packet is never missing part of the record.
 */
import { readClockState } from '../../domain/clock-types';
import {
  courtPacketContent,
  courtPacketFileName,
  PACKET_TITLE,
} from '../../domain/reports/court-packet';
import { checked } from '../data/backend-call';
import { model } from '../data/client';
import { listAll } from '../data/list-all';
import { memberDirectory } from '../data/tenant-context';
import { writeCourtPacketPdf } from './court-packet-pdf';

export interface CourtPacketContext {
  agencyName: string;
  address: string;
  zone: string;
  departmentNames: ReadonlyMap<string, string>;
}

export interface CourtPacketFile {
  fileName: string;
  bytes: Uint8Array;
}

export async function buildCourtPacket(
  requestId: string,
  context: CourtPacketContext,
  now: Date = new Date(),
): Promise<CourtPacketFile> {
  const byRequest = { filter: { requestId: { eq: requestId } } };
  const [request, workOrders, files, appeals, letters, releases, events, members] =
    await Promise.all([
      model('Request')
        .get({ id: requestId })
        .then((answer) => checked(answer, 'load failed')),
      listAll((o) =>
        model('WorkOrder').list({
          ...o,
          ...byRequest,
          selectionSet: [
            'deptId',
            'status',
            'internalDue',
            'noResponsiveRecords',
            'whereSearchedAttestation',
            'recordsProvidedAttestation',
            'bounceReason',
          ],
        }),
      ),
      listAll((o) =>
        model('FileNode').list({
          ...o,
          ...byRequest,
          selectionSet: ['name', 'state', 'exemptions'],
        }),
      ),
      listAll((o) =>
        model('Appeal').list({
          ...o,
          ...byRequest,
          selectionSet: [
            'receivedAt',
            'contested',
            'appellant',
            'basisText',
            'status',
            'determinationKind',
            'determinationReason',
            'determinedAt',
          ],
        }),
      ),
      listAll((o) =>
        model('Letter').list({
          ...o,
          ...byRequest,
          selectionSet: ['sentAt', 'kind', 'subject', 'channel', 'recipientName', 'body'],
        }),
      ),
      listAll((o) =>
        model('ReleasePackage').listReleasesByRequest(
          { requestId },
          { ...o, selectionSet: ['status', 'fileCount', 'deliveredTo', 'sentAt'] },
        ),
      ),
      listAll((o) =>
        model('Event').listEventsByRequest(
          { requestId },
          { ...o, selectionSet: ['type', 'occurredAt', 'actor'] },
        ),
      ),
      memberDirectory(),
    ]);
  if (!request) throw new Error('request not found');
  const clock = readClockState(request.clockStateJson);
  const displayId = request.displayId || request.id;
  const blocks = courtPacketContent({
    agencyName: context.agencyName,
    address: context.address,
    zone: context.zone,
    generatedAt: now.toISOString(),
    request: { ...request, displayId },
    deadlines: {
      deemedReceipt: clock?.deemedReceipt?.date,
      initialResponseDue: clock?.initialResponseDue?.date,
      substantiveResponseDue: clock?.substantiveResponseDue?.date,
      appealWindowEnds: clock?.appealWindowEnds?.date,
    },
    workOrders,
    departmentNames: context.departmentNames,
    files,
    appeals,
    letters,
    releases,
    events,
    members,
  });
  const bytes = await writeCourtPacketPdf(blocks, `${PACKET_TITLE} — ${displayId}`, now);
  return { fileName: courtPacketFileName(displayId), bytes };
}
