/**
 * Saving the intake form: agency-field check, request number and arrival in
 * the agency's zone, then one call that creates the
 * request with its requester link, the clock the server computes and the kept file's node (all or
 * nothing), then the file's bytes and the campaign look-up (neither of which
 * can undo the saved request).
 */
import { UserFacingError } from '../../../shared/data/errors';
import type { BusinessCalendar } from '../../../domain/business-calendar';
import { localToInstant } from '../../../domain/time-zone';
import { agencyFieldProblem } from './agency-field-check';
import { collectAnswers, type IntakeField } from '../../../domain/agency-fields';
import { findNearIdentical } from '../../../domain/campaign-similarity';
import { loadCampaignCandidates } from '../../../shared/data/campaign-candidates';
import { deadlinePreview } from './deadline-preview';
import { formArrival, type IntakeForm } from './intake-form';
import {
  allocateRequestNumber,
  createRequest,
  uploadKeptFile,
  type LoadedDraft,
} from './intake-backend';
import { intakeFileOf, newRequestFields } from './request-fields';

/** The agency fields failed their check; the screen opens their section. */
export class AgencyFieldsError extends UserFacingError {}

export interface IntakeSave {
  form: IntakeForm;
  fields: readonly IntakeField[];
  tenantId: string | null;
  zone: string;
  calendar: BusinessCalendar;
  draft: LoadedDraft | null;
  keptFile: File | null;
}

export interface SavedIntake {
  requestId: string | undefined;
  displayId: string;
  attachFailed: boolean;
  /** Display ids of near-identical requests, most similar first. */
  campaignMatches: string[];
}

async function campaignMatches(
  requestId: string | undefined,
  sourceText: string,
  arrivalAt: string,
): Promise<string[]> {
  try {
    const others = await loadCampaignCandidates();
    return findNearIdentical({ id: requestId, sourceText, arrivalAt }, others).map(
      (m) => m.request.displayId ?? m.request.id,
    );
  } catch (error) {
    console.warn('[intake] campaign check failed', error);
    return [];
  }
}

export async function saveIntake(input: IntakeSave): Promise<SavedIntake> {
  const { form } = input;
  const problem = agencyFieldProblem(input.fields, form.agencyAnswers);
  if (problem) throw new AgencyFieldsError(problem);
  if (!input.tenantId) throw new Error('no tenant on session');
  const arrival = formArrival(form);
  const preview = deadlinePreview(form, input.calendar);
  if (!arrival || !preview) throw new Error('the received date and time are not usable');

  const displayId = await allocateRequestNumber(form.receivedDate);
  const arrivalAt = localToInstant(arrival.date, arrival.minutes, input.zone);
  const fields = newRequestFields({
    form,
    displayId,
    arrivalAt,
    answers: collectAnswers(input.fields, form.agencyAnswers),
    files: input.keptFile ? [intakeFileOf(input.keptFile)] : [],
  });
  const requestId = await createRequest(fields, input.draft);

  let attachFailed = false;
  if (input.keptFile && requestId) {
    try {
      await uploadKeptFile(requestId, input.keptFile);
    } catch (error) {
      console.warn('[intake] attaching the original file failed', error);
      attachFailed = true;
    }
  }
  return {
    requestId,
    displayId,
    attachFailed,
    campaignMatches: await campaignMatches(requestId, fields.sourceText, arrivalAt),
  };
}
